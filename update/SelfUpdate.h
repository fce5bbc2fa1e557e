#pragma once
// The launcher's self-update, where the build has one: the Windows client of a channel with a
// feed address and a public key. Elsewhere these do nothing (the Linux client updates through
// its package manager).

namespace shell {

// The launcher is shown and its first navigation has begun: the feed is fetched in the
// background from now on.
void BeginSelfUpdate();
// The login page has completed.
void SelfUpdateLoginPageCompleted();
// Before the application object goes: stops what is still running.
void EndSelfUpdate();

}  // namespace shell
