/*
 * Builds the pieces the wizard's pages are made of: captions bound to fields, three-column grid
 * rows, an information icon with a tooltip, and TLinkLabel, which shows its title as one link and
 * emits clicked().
 */
#include "uWizardWidgets.h"

#include <QApplication>
#include <QGridLayout>
#include <QStyle>

QLabel *Caption(const char *name, const QString &text, QWidget *buddy)
{
    auto *label = Named<QLabel>(name, text);
    label->setBuddy(buddy);
    return label;
}

void AddGridRow(QGridLayout *grid, QWidget *caption, QWidget *field, QWidget *extra)
{
    // Each call uses the row at rowCount(), below the rows used so far.
    const int row = grid->rowCount();
    if (caption)
        grid->addWidget(caption, row, 0);
    grid->addWidget(field, row, 1);
    if (extra)
        grid->addWidget(extra, row, 2);
}

QLabel *TipImage(const char *name, const QStringList &lines)
{
    auto *image = Named<QLabel>(name);
    const QStyle *style = QApplication::style();
    const int size = style->pixelMetric(QStyle::PM_SmallIconSize);
    image->setPixmap(style->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(size));
    image->setToolTip(lines.join(QLatin1Char('\n')));
    return image;
}

TLinkLabel::TLinkLabel(const QString &title, bool bullet, QWidget *parent) : QLabel(parent), fBullet(bullet)
{
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    setOpenExternalLinks(false);
    connect(this, &QLabel::linkActivated, this, &TLinkLabel::clicked);
    setTitle(title);
}

void TLinkLabel::setTitle(const QString &title)
{
    fTitle = title;
    // Escaping keeps a "&" or "<" in a translated title shown as written rather than read as
    // markup.
    const QString link = QStringLiteral("<a href=\"#\">%1</a>").arg(title.toHtmlEscaped());
    setText(fBullet ? QStringLiteral("&bull;&nbsp;") + link : link);
}
