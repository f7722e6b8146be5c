/*
 * Turns the program's prompt requests into Qt message boxes and file dialogs, each modal over
 * whichever window is active. One table maps the prompt interface's buttons to QMessageBox
 * buttons: it is used both to build the box and to read back the button that was pressed. Every
 * file dialog starts from a path joined from the spec's folder and file name.
 */
#include "uWidgetPrompts.h"

#include "AppUtils.h"
#include "uLangIds.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>

namespace {

const QString AppTitle = QStringLiteral("Tessaly");

// Values outside the listed cases, and none, give a box without an icon.
QMessageBox::Icon ToBoxIcon(TPromptIcon icon)
{
    switch (icon) {
    case TPromptIcon::information: return QMessageBox::Information;
    case TPromptIcon::warning: return QMessageBox::Warning;
    case TPromptIcon::error: return QMessageBox::Critical;
    case TPromptIcon::question: return QMessageBox::Question;
    case TPromptIcon::none: break;
    }
    return QMessageBox::NoIcon;
}

// Read in both directions: the flags set in a request add these buttons, and the button that was
// pressed is looked up here to give back the program's own value.
constexpr std::pair<TPromptButton, QMessageBox::StandardButton> ButtonPairs[] = {
    {pbOk, QMessageBox::Ok},     {pbCancel, QMessageBox::Cancel}, {pbYes, QMessageBox::Yes},
    {pbNo, QMessageBox::No},     {pbSave, QMessageBox::Save},     {pbDiscard, QMessageBox::Discard}};

// Joins folder and file name when both are given, so folder /tmp/x with name a.png gives
// /tmp/x/a.png; when either is empty, the other alone is the start.
QString StartPath(const TFileDialogSpec &spec)
{
    if (spec.fileName.isEmpty())
        return spec.folder;
    return spec.folder.isEmpty() ? spec.fileName : QDir(spec.folder).filePath(spec.fileName);
}

} // namespace

TPromptButton TWidgetPrompts::ask(const QString &text, TPromptButtons buttons, TPromptIcon icon)
{
    QMessageBox box(ToBoxIcon(icon), AppTitle, text, QMessageBox::NoButton, QApplication::activeWindow());
    // Paths in a message can be copied, and links open through ShellOpen, which tells the person
    // when nothing can open them.
    box.setTextInteractionFlags(Qt::TextBrowserInteraction);
    // The label is found by the object name Qt gives it inside the box; when no such label exists,
    // links are not routed through ShellOpen.
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
        label->setOpenExternalLinks(false);
        QObject::connect(label, &QLabel::linkActivated, &box, [](const QString &link) { ShellOpen(link); });
    }
    for (const auto &[ours, theirs] : ButtonPairs)
        if (buttons & ours)
            box.addButton(theirs);
    // The verb people know from other programs, whatever the desktop calls the button.
    if (QAbstractButton *discard = box.button(QMessageBox::Discard); discard && !LangText(lang::lsDontSave).isEmpty())
        discard->setText(LangText(lang::lsDontSave));
    if (buttons & pbNoByDefault)
        box.setDefaultButton(QMessageBox::No);
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const auto &[ours, theirs] : ButtonPairs)
        if (pressed == theirs)
            return ours;
    return (buttons & pbCancel) ? pbCancel : pbNo; // closed with the window's own close button
}

void TWidgetPrompts::showError(const QString &text, const QString &details)
{
    QMessageBox box(QMessageBox::Critical, AppTitle, text, QMessageBox::Ok, QApplication::activeWindow());
    if (!details.isEmpty())
        box.setDetailedText(details);
    box.exec();
}

QString TWidgetPrompts::openFile(const TFileDialogSpec &spec)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), spec.caption, StartPath(spec), spec.filter);
}

QStringList TWidgetPrompts::openFiles(const TFileDialogSpec &spec)
{
    return QFileDialog::getOpenFileNames(QApplication::activeWindow(), spec.caption, StartPath(spec), spec.filter);
}

QString TWidgetPrompts::saveFile(const TFileDialogSpec &spec)
{
    // A dialog object is used instead of the static call so that the default suffix and the
    // overwrite option can be set before it runs.
    QFileDialog dialog(QApplication::activeWindow(), spec.caption, StartPath(spec), spec.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(spec.defaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !spec.confirmOverwrite);
    // Cancelling, or accepting with nothing selected, gives an empty path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString TWidgetPrompts::selectFolder(const QString &caption, const QString &folder)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, folder);
}
