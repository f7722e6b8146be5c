#pragma once

// Adds what Debian's aapt cannot compile to a compiled (binary XML) AndroidManifest.xml.

#include <QByteArray>
#include <QString>

// Returns the manifest with android:name="true" added to the first element of that name, the
// attribute known to the platform by resourceId. aapt only knows the attributes of the
// framework-res.apk it links against, so a newer attribute goes in by its public resource id.
// The new name joins the attribute names at the start of the string pool, so the strings after
// it move up by one index. Raises EAppError when the manifest is malformed, has no such element,
// or the element already has the attribute.
QByteArray AddBooleanAttribute(const QByteArray &manifest, const QString &element, const QString &name,
                               quint32 resourceId);
