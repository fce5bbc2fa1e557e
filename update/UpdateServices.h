#pragma once
// What the update flow needs of the system, so the flow's rules are written once and tests drive
// them with an in-memory implementation. Every callback comes on the UI thread, later, never
// from inside the call that asked for it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "update/UpdateFeed.h"

namespace update {

// A downloaded installer, held open so nobody can change it between the check and the start.
class HeldFile {
 public:
  virtual ~HeldFile() = default;
  // Size and SHA-256 read back through the held handle.
  virtual std::uint64_t Size() = 0;
  virtual Sha256Digest Digest() = 0;
  // Starts it with these arguments; false when it could not be started.
  virtual bool Run(const std::string& arguments) = 0;
  // Deletes the file (once the handle is closed).
  virtual void Remove() = 0;
};

struct DownloadResult {
  // WrongSize: the server sent more or fewer bytes than the feed names.
  enum class Outcome { Done, Failed, WrongSize, Cancelled } outcome = Outcome::Failed;
  // With Done: the file, held. Otherwise the partial file is already gone.
  std::unique_ptr<HeldFile> file;
};

class UpdateServices {
 public:
  virtual ~UpdateServices() = default;
  // The feed's body, at most kMaxFeedBytes + 1 bytes of it; nothing on any network fault or
  // time-out (bounded: a dead server never keeps the check waiting long).
  virtual void FetchFeed(const std::string& url,
                         std::function<void(std::optional<std::string>)> done) = 0;
  // Calls back once after this many milliseconds.
  virtual void After(unsigned milliseconds, std::function<void()> callback) = 0;
  virtual Sha256Digest Sha256(const std::string& bytes) = 0;
  // ECDSA P-256 over the SHA-256 digest.
  virtual bool VerifySignature(const PublicKey& key, const Sha256Digest& digest,
                               const Signature& signature) = 0;
  // Downloads into a fresh file of its own in the user's temporary folder, refusing more than
  // expectedSize bytes; progress(received) as bytes arrive.
  virtual void Download(const std::string& url, std::uint64_t expectedSize,
                        std::function<void(std::uint64_t)> progress,
                        std::function<void(DownloadResult)> done) = 0;
  // Stops the download; its done comes with Cancelled.
  virtual void CancelDownload() = 0;
  // Modal: the standard question box; true for Yes.
  virtual bool Ask(const std::string& text) = 0;
  // Modal: the standard information box.
  virtual void Tell(const std::string& text) = 0;
  // The progress dialog: shown with its cancel handler, its percentage set, closed.
  virtual void ShowProgress(std::function<void()> cancel) = 0;
  virtual void SetProgress(int percent) = 0;
  virtual void CloseProgress() = 0;
  // Ends the client: the installer is replacing it.
  virtual void EndClient() = 0;
  // A line for the log (English).
  virtual void Log(const std::string& line) = 0;
};

}  // namespace update
