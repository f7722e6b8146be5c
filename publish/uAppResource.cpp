/*
 * Manages one app template folder under a resource root and copies it into a build's staging
 * folder. getRootPath joins the root and the template folder name. GetClassesInfo picks an entry
 * from fClasses by index. ValidateClasses checks that entry's stored file against its digest, and
 * CopyResources copies the assets, res, resource table, the deciphered code file and an optional
 * descriptor. DecryptClasses reads the whole enciphered file, applies RC4 in place and writes the
 * result through QSaveFile.
 */
#include "uAppResource.h"

#include "AppUtils.h"
#include "uMd5.h"
#include "uRc4.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

namespace {

// QFile::copy does not overwrite an existing file, so the destination is removed first; a removal
// failure counts as a copy failure.
bool CopyReplacing(const QString &source, const QString &destination)
{
    if (QFileInfo::exists(destination) && !QFile::remove(destination))
        return false;
    return QFile::copy(source, destination);
}

// The root already ends with a separator. destPath must too, since names are appended to it
// directly. A missing source folder is a failure.
bool CopyTree(const QString &root, const QString &destPath, const QString &name)
{
    const QString source = root + name;
    return QFileInfo(source).isDir() && CopyFolder(source, destPath + name);
}

} // namespace

// With an empty resourceRoot, the "Resources" folder beside the executable is used.
TAppResource::TAppResource(const QString &folder, const QString &resourceRoot)
    : fResourceRoot(resourceRoot.isEmpty() ? GetExeFolder() + QStringLiteral("Resources/")
                                           : AddTrailingBackslash(resourceRoot)),
      fAppFolder(folder)
{
}

QString TAppResource::getRootPath() const { return AddTrailingBackslash(fResourceRoot + fAppFolder); }

QString TAppResource::ApplicationFolder() const
{
    // The seed mixes the current time with a system-random value. random.bounded(8) gives 0 to 7,
    // so each digit is '1' to '8'; "tpl" might become "tpl3817264512".
    QRandomGenerator random(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()) ^ QRandomGenerator::system()->generate());
    QString name = fAppFolder;
    for (int n = 0; n < 10; ++n)
        name += QChar(u'1' + random.bounded(8));
    return name;
}

// Returns the first entry whose INFO_INDEX matches. With no match, a default entry with an empty
// INFO_FILE is returned, which both callers treat as failure.
TClassesInfo TAppResource::GetClassesInfo(int index) const
{
    for (const TClassesInfo &info : fClasses)
        if (info.INFO_INDEX == index)
            return info;
    return {};
}

bool TAppResource::ValidateClasses(int index) const
{
    const TClassesInfo info = GetClassesInfo(index);
    if (info.INFO_FILE.isEmpty())
        return false;
    const QString file = getRootPath() + info.INFO_FILE;
    if (!QFileInfo::exists(file))
        return false;
    try {
        // The digest is of the stored, enciphered file, compared as an exact string. An exception
        // while reading it counts as a mismatch.
        return DigestToHex(FileDigest(file)) == info.INFO_MD5;
    } catch (const std::exception &) {
        return false;
    }
}

bool TAppResource::CopyResources(const QString &destPath, int index) const
{
    const QString root = getRootPath();
    // Steps run in order and stop at the first failure, leaving anything already copied in place.
    if (!CopyTree(root, destPath, QStringLiteral("assets")) || !CopyTree(root, destPath, QStringLiteral("res")))
        return false;
    const QString table = root + QStringLiteral("resources.arsc");
    if (!QFileInfo::exists(table) || !CopyReplacing(table, destPath + QStringLiteral("resources.arsc")))
        return false;
    const TClassesInfo info = GetClassesInfo(index);
    const QString code = root + info.INFO_FILE;
    if (info.INFO_FILE.isEmpty() || !QFileInfo::exists(code) ||
        !DecryptClasses(code, destPath + QStringLiteral("classes.dex")))
        return false;
    const QString descriptor = root + QStringLiteral("assembly-descriptor.xml");
    // The descriptor is optional: when it is absent, the copy still succeeds.
    if (!QFileInfo::exists(descriptor))
        return true;
    return CopyReplacing(descriptor, destPath + QStringLiteral("assembly-descriptor.xml"));
}

bool DecryptClasses(const QString &source, const QString &destination)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return false;
    TRc4State state;
    Rc4Setup(state, reinterpret_cast<const quint8 *>(ClassesCipherKey), ClassesCipherKeyLength);
    Rc4Apply(state, reinterpret_cast<const quint8 *>(bytes.constData()), reinterpret_cast<quint8 *>(bytes.data()),
             bytes.size());
    QSaveFile out(destination);
    // commit runs only after a full write. On any failure the destination file is left as it was.
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}
