#pragma once

// A book built as an app bundle: the APK is built first, beside the destination, then turned
// into the bundle, which is signed with the same key by a JAR signature, the signature the
// store's upload check reads. The APK is removed whatever happens.

#include "uPublish.h"

#include <QString>
#include <stop_token>

// Builds what `publisher` is set up for into its destination (a ".aab" path) and returns it.
// Raises as TPublish::PublishApplication does, and EAppError when the bundle cannot be made.
// `message` (may be empty) hears the step that follows the APK's build.
QString PublishBundle(TPublish &publisher, std::stop_token stop, const TPublishMessage &message = {});
