/*
 * Implements the folder chooser, which remembers its last answer in LastSelectedFolder and can
 * confine choices to a root, and the key filter hook. The hook is a QObject child of its edit,
 * found again by its object name. It judges each typed character through the filter before the
 * edit sees the key press.
 */
#include "uExtendDialogs.h"

#include "uPrompts.h"

#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

QString LastSelectedFolder;

namespace {

bool IsInside(const QString &path, const QString &root)
{
    // For root /a, the path /a/b gives "b" and is inside, /a itself gives "." and is inside, and
    // /c gives "../c" and is outside. A path that cannot be made relative stays absolute and fails
    // the first test.
    const QString relative = QDir(root).relativeFilePath(path);
    return QDir::isRelativePath(relative) && relative != QLatin1String("..") &&
           !relative.startsWith(QLatin1String("../"));
}

// The characters a key press types, as the key filters see them: Backspace as 8 and
// Ctrl+letter as its control code (1 to 26), so that clipboard keys can be refused.
QString TypedCharacters(const QKeyEvent &event)
{
    const int key = event.key();
    switch (key) {
    case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Escape: case Qt::Key_Tab: case Qt::Key_Backtab:
        return {};
    case Qt::Key_Backspace:
        return QString(QChar(8));
    default:
        break;
    }
    const Qt::KeyboardModifiers mods = event.modifiers();
    // Ctrl+V, for example, becomes 'V' - 'A' + 1 = 22. Combinations that also hold Alt fall
    // through to their text.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar(key - Qt::Key_A + 1));
    QString typed;
    for (const QChar c : event.text())
        if (c.isPrint())
            typed += c;
    return typed;
}

const QString HookName = QStringLiteral("TKeyFilterHook");

class TKeyFilterHook : public QObject {
public:
    // Parented to the edit, the hook is deleted along with it.
    TKeyFilterHook(QLineEdit *edit, TKeyFilter filter) : QObject(edit), fEdit(edit), fFilter(filter)
    {
        setObjectName(HookName);
        edit->installEventFilter(this);
    }
    void setFilter(TKeyFilter filter) { fFilter = filter; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != fEdit || event->type() != QEvent::KeyPress)
            return false;
        const int caret = fEdit->cursorPosition();
        // The state is taken once, so every character of one key press is judged against the text
        // as it stood before the press.
        const TKeyEditState state{fEdit->text(), caret, fEdit->hasSelectedText() ? fEdit->selectionStart() : caret,
                                  int(fEdit->selectedText().size())};
        for (const QChar c : TypedCharacters(*static_cast<QKeyEvent *>(event))) {
            const TKeyVerdict verdict = fFilter(state, c);
            if (!verdict.accepted) {
                if (!verdict.message.isEmpty())
                    Prompts().ask(verdict.message, pbOk, TPromptIcon::error);
                // Returning true swallows the whole key press, so its other characters are dropped
                // as well.
                return true;
            }
        }
        return false;
    }

private:
    QLineEdit *fEdit;
    TKeyFilter fFilter;
};

} // namespace

bool SelectFolder(const QString &caption, const QString &root, QString &folder)
{
    folder.clear();
    QString chosen = Prompts().selectFolder(caption, LastSelectedFolder.isEmpty() ? root : LastSelectedFolder);
    if (!chosen.isEmpty() && !root.isEmpty() && !IsInside(chosen, root))
        chosen.clear();
    if (!chosen.isEmpty())
        folder = QDir::toNativeSeparators(QDir::cleanPath(chosen));
    LastSelectedFolder = folder;
    return !folder.isEmpty();
}

void AttachKeyFilter(QLineEdit *edit, TKeyFilter filter)
{
    // dynamic_cast gives nullptr for an unrelated child that carries the same name, so that object
    // is neither changed nor deleted.
    auto *hook = dynamic_cast<TKeyFilterHook *>(edit->findChild<QObject *>(HookName, Qt::FindDirectChildrenOnly));
    if (!filter)
        delete hook;
    else if (hook)
        hook->setFilter(filter);
    else
        new TKeyFilterHook(edit, filter);
}
