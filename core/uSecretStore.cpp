/*
 * Keeps secrets in a hash in memory: an absent key reads as nullopt, and writing an empty value
 * removes the key.
 */
#include "uSecretStore.h"

std::optional<QString> TMemorySecretStore::read(const QString &key)
{
    const auto found = fValues.constFind(key);
    if (found == fValues.cend())
        return std::nullopt;
    return *found;
}

void TMemorySecretStore::write(const QString &key, const QString &value)
{
    if (value.isEmpty())
        fValues.remove(key);
    else
        fValues.insert(key, value);
}
