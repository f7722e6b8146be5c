#pragma once

// The APK's compiled resource table (resources.arsc) as the ResourceTable message an app bundle
// keeps in base/resources.pb: every package, type, entry and configuration with its values.

#include <QByteArray>

// Raises EResourceFormat. File values under res/ keep their paths; an XML file is marked as
// kept in the bundle's own XML form, which the caller must write it in.
QByteArray BundleResourceTableOf(const QByteArray &arsc);
