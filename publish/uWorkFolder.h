#pragma once

// The build's work folder, private to the user: other users can neither read a book's pictures
// there nor plant links or files for the build to follow.

#include <QString>

// `<the user's cache folder>/zenvo/Tessaly/`, ending with "/". Creates every missing folder on
// the way owner-only, and tightens the work folder itself to owner-only. Raises EAppError
// when the work folder is not a real folder of the user's own (a link, a file, another owner).
QString PrivateWorkFolder();
