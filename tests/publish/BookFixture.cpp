#include "BookFixture.h"

#include "AppUtils.h"
#include "uKeyTool.h"
#include "uLanguage.h"
#include "uProcess.h"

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
    keyTool.CreateKey();
    return keyTool.KeyPath();
}

} // namespace testsupport
