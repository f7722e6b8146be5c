/*
 * Sets up what whole-book builds need and reads an APK back as a map from entry name to its bytes
 * and a flag that is true when the entry was stored uncompressed.
 */
#include "BookFixture.h"

#include "AppUtils.h"
#include "uKeyTool.h"
#include "uLanguage.h"
#include "uProcess.h"

#include <QFile>
#include <zip.h>

namespace testsupport {

QString PrepareBookBuilds(const TempFolder &folder)
{
    LoadLanguageStrings(LangStrings, LangStringCount - 1, GetExeFolder() + QStringLiteral("Language/English.lng"),
                        QStringLiteral("Strings"));
    FindJre();
    TKeyTool keyTool;
    keyTool.setKeyPath(folder.file(QStringLiteral("books.key")));
    keyTool.setKeyPassword(BookKeyPassword);
    keyTool.setCreatorName(QStringLiteral("Test Books"));
    // A fresh key store is created in the given folder for each suite, and builds sign with the
    // path that is returned.
    keyTool.CreateKey();
    return keyTool.KeyPath();
}

std::map<QString, std::pair<QByteArray, bool>> ReadApk(const QString &apk)
{
    std::map<QString, std::pair<QByteArray, bool>> entries;
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(apk).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, zip_uint64_t(i), 0, &stat);
        // Sized from the entry's uncompressed size and zero-filled; a single zip_fread then fills
        // it.
        QByteArray bytes(qsizetype(stat.size), '\0');
        zip_file_t *file = zip_fopen_index(zip, zip_uint64_t(i), 0);
        zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        // The flag is true when the entry is stored, not compressed. A later entry with the same
        // name replaces an earlier one in the map.
        entries[QString::fromUtf8(stat.name)] = {bytes, stat.comp_method == ZIP_CM_STORE};
    }
    zip_close(zip);
    return entries;
}

} // namespace testsupport
