// The language-file readers on arbitrary bytes: the message table loader, and the window
// translation applied to a small window with text, number and list properties.

#include "FuzzSupport.h"
#include "AppErrors.h"
#include "AppUtils.h"
#include "uLanguage.h"

#include <QObject>
#include <QStringList>

namespace {

// A window and one child, with a property of each kind a translation line can set.
struct TWindow {
    QObject window;
    QObject *child = new QObject(&window);

    TWindow()
    {
        window.setObjectName(QStringLiteral("FuzzWindow"));
        child->setObjectName(QStringLiteral("Button"));
        for (QObject *object : {&window, child}) {
            object->setProperty("text", QString());
            object->setProperty("Tag", 0);
            object->setProperty("Items", QStringList());
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzsupport::StartQt(argc, argv);
    // Window translations are only looked for in Language/ beside the program.
    QDir().mkpath(GetExeFolder() + QStringLiteral("Language"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString table = fuzzsupport::WriteScratch(QStringLiteral("English.lng"), data, size);
    TLangStrings strings;
    LoadLanguageStrings(strings, LangStringCount - 1, table, QStringLiteral("Strings"));

    const QString form = QStringLiteral("fuzz-%1.lng").arg(QCoreApplication::applicationPid());
    QFile file(GetExeFolder() + QStringLiteral("Language/") + form);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    TWindow window;
    try {
        TranslateForm(&window.window, form);
    } catch (const EAppError &) {
        // A number property given a text: reported, as the program reports it.
    }
    file.remove();
    return 0;
}
