#pragma once

// The system keychain as the program's secret store.

#include "uSecretStore.h"

#include <memory>

// The system keychain under the service name "Tessaly". Any keychain failure (none running,
// locked, refused) falls back to memory for the run, so the value is never lost mid-run and
// never written in clear text.
std::unique_ptr<ISecretStore> MakeSystemSecretStore();
