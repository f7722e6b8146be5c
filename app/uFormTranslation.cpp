#include "uFormTranslation.h"

#include "uLanguage.h"

#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>

// Only what Qt's property names cannot express is handled here; captions of buttons, labels,
// group boxes and actions, hints and texts go through the generic property path.
namespace {

// A tab widget keeps its pages in an internal stacked widget, so a page's caption is the text
// of the tab two levels up.
QTabWidget *OwningTabWidget(QWidget *page)
{
    auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget());
    auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
    return tabs && tabs->indexOf(page) >= 0 ? tabs : nullptr;
}

bool SetCaption(QObject *component, const QString &text)
{
    auto *widget = qobject_cast<QWidget *>(component);
    if (!widget)
        return false;
    const QString caption = QString(text).replace(QLatin1String("||"), QLatin1String("\n"));
    if (QTabWidget *tabs = OwningTabWidget(widget)) {
        tabs->setTabText(tabs->indexOf(widget), caption);
        return true;
    }
    if (widget->isWindow()) {
        widget->setWindowTitle(caption);
        return true;
    }
    return false;
}

bool SetLines(QObject *component, const QString &text)
{
    QStringList lines;
    SplitQuoted(text, QStringLiteral("||"), lines, QLatin1Char('\\'), QStringLiteral("\""));
    if (auto *list = qobject_cast<QListWidget *>(component)) {
        list->clear();
        list->addItems(lines);
    } else if (auto *combo = qobject_cast<QComboBox *>(component)) {
        combo->clear();
        combo->addItems(lines);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(component)) {
        plain->setPlainText(lines.join(QLatin1Char('\n')));
    } else if (auto *rich = qobject_cast<QTextEdit *>(component)) {
        rich->setPlainText(lines.join(QLatin1Char('\n')));
    } else {
        return false;
    }
    return true;
}

bool TranslateWidgetProperty(QObject *component, const QString &propertyName, const QString &text)
{
    if (propertyName.compare(QLatin1String("Caption"), Qt::CaseInsensitive) == 0)
        return SetCaption(component, text);
    if (propertyName.compare(QLatin1String("Items"), Qt::CaseInsensitive) == 0
        || propertyName.compare(QLatin1String("Lines"), Qt::CaseInsensitive) == 0)
        return SetLines(component, text);
    return false;
}

} // namespace

void InstallFormTranslation()
{
    SetTranslationAdapter(TranslateWidgetProperty);
}
