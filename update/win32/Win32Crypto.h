#pragma once
// The system's own cryptography (BCrypt) for the update: SHA-256, the ECDSA P-256 check of the
// feed's signature, and random bytes for a fresh file name.
#include <string>

#include "platform/win32/Win32.h"
#include "update/UpdateFeed.h"

namespace ui::win32 {

// Raises ui::Exception when the provider cannot be opened (never on a working system).
class Sha256Hasher {
 public:
  Sha256Hasher();
  Sha256Hasher(const Sha256Hasher&) = delete;
  Sha256Hasher& operator=(const Sha256Hasher&) = delete;
  ~Sha256Hasher();
  void Add(const void* data, std::size_t size);
  update::Sha256Digest Finish();

 private:
  BCRYPT_ALG_HANDLE alg_ = nullptr;
  BCRYPT_HASH_HANDLE hash_ = nullptr;
};

update::Sha256Digest Sha256Of(const std::string& bytes);
// False on any fault as well as on a signature that does not match.
bool VerifyP256(const update::PublicKey& key, const update::Sha256Digest& digest,
                const update::Signature& signature);
// 2 * bytes lowercase hex digits from the system's random generator.
std::wstring RandomHex(std::size_t bytes);

}  // namespace ui::win32
