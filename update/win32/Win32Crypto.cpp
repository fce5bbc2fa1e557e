// Only BCrypt, no hand-written cryptography: the check of what we run is the system's.
#include "update/win32/Win32Crypto.h"

#include <cstring>
#include <vector>

#include "ui/Exception.h"

namespace ui::win32 {

namespace {

bool Ok(NTSTATUS status) {
  return status >= 0;
}

struct Algorithm {
  BCRYPT_ALG_HANDLE handle = nullptr;
  explicit Algorithm(const wchar_t* id) {
    if (!Ok(BCryptOpenAlgorithmProvider(&handle, id, nullptr, 0))) handle = nullptr;
  }
  Algorithm(const Algorithm&) = delete;
  Algorithm& operator=(const Algorithm&) = delete;
  ~Algorithm() {
    if (handle) BCryptCloseAlgorithmProvider(handle, 0);
  }
};

struct Key {
  BCRYPT_KEY_HANDLE handle = nullptr;
  Key() = default;
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  ~Key() {
    if (handle) BCryptDestroyKey(handle);
  }
};

}  // namespace

Sha256Hasher::Sha256Hasher() {
  if (!Ok(BCryptOpenAlgorithmProvider(&alg_, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) {
    alg_ = nullptr;
    throw Exception("系统的SHA-256校验不可用，无法检查更新文件。");
  }
  if (!Ok(BCryptCreateHash(alg_, &hash_, nullptr, 0, nullptr, 0, 0))) {
    BCryptCloseAlgorithmProvider(alg_, 0);
    throw Exception("系统的SHA-256校验不可用，无法检查更新文件。");
  }
}

Sha256Hasher::~Sha256Hasher() {
  if (hash_) BCryptDestroyHash(hash_);
  if (alg_) BCryptCloseAlgorithmProvider(alg_, 0);
}

void Sha256Hasher::Add(const void* data, std::size_t size) {
  auto* bytes = static_cast<UCHAR*>(const_cast<void*>(data));
  while (size > 0) {
    const ULONG part = ULONG(size > 0x40000000 ? 0x40000000 : size);
    if (!Ok(BCryptHashData(hash_, bytes, part, 0)))
      throw Exception("系统的SHA-256校验出错，无法检查更新文件。");
    bytes += part;
    size -= part;
  }
}

update::Sha256Digest Sha256Hasher::Finish() {
  update::Sha256Digest digest{};
  if (!Ok(BCryptFinishHash(hash_, digest.data(), ULONG(digest.size()), 0)))
    throw Exception("系统的SHA-256校验出错，无法检查更新文件。");
  return digest;
}

update::Sha256Digest Sha256Of(const std::string& bytes) {
  Sha256Hasher hasher;
  hasher.Add(bytes.data(), bytes.size());
  return hasher.Finish();
}

bool VerifyP256(const update::PublicKey& key, const update::Sha256Digest& digest,
                const update::Signature& signature) {
  Algorithm ecdsa(BCRYPT_ECDSA_P256_ALGORITHM);
  if (!ecdsa.handle) return false;
  // The blob is the header and X||Y; the point's leading 04 is the uncompressed form's mark.
  std::vector<UCHAR> blob(sizeof(BCRYPT_ECCKEY_BLOB) + 64);
  BCRYPT_ECCKEY_BLOB header{BCRYPT_ECDSA_PUBLIC_P256_MAGIC, 32};
  std::memcpy(blob.data(), &header, sizeof header);
  std::memcpy(blob.data() + sizeof header, key.data() + 1, 64);
  Key imported;
  if (!Ok(BCryptImportKeyPair(ecdsa.handle, nullptr, BCRYPT_ECCPUBLIC_BLOB, &imported.handle,
                              blob.data(), ULONG(blob.size()), 0))) {
    imported.handle = nullptr;
    return false;
  }
  update::Sha256Digest hash = digest;
  update::Signature sig = signature;
  return Ok(BCryptVerifySignature(imported.handle, nullptr, hash.data(), ULONG(hash.size()),
                                  sig.data(), ULONG(sig.size()), 0));
}

std::wstring RandomHex(std::size_t bytes) {
  std::vector<UCHAR> random(bytes);
  if (!Ok(BCryptGenRandom(nullptr, random.data(), ULONG(random.size()),
                          BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
    throw Exception("系统无法生成随机数，无法保存更新文件。");
  static const wchar_t kDigits[] = L"0123456789abcdef";
  std::wstring text;
  for (UCHAR b : random) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

}  // namespace ui::win32
