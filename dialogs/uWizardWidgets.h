#pragma once

// Small widgets and helpers of the publish wizard's pages.

#include <QLabel>
#include <QString>

class QGridLayout;

// A widget named for form translation, which addresses components by name.
template <typename T, typename... Args>
T *Named(const char *name, Args &&...args)
{
    auto *widget = new T(std::forward<Args>(args)...);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A caption label for `buddy`, so that its "&" key moves the focus there.
QLabel *Caption(const char *name, const QString &text, QWidget *buddy);
// Adds a row of caption, field and an optional extra (a button, a tip, a mark) to a three-column
// grid, so that the fields of a page line up whatever stands beside them.
void AddGridRow(QGridLayout *grid, QWidget *caption, QWidget *field, QWidget *extra = nullptr);
// An information image that shows `lines` while the mouse rests on it.
QLabel *TipImage(const char *name, const QStringList &lines);

// A link with a bullet in front; its caption is translatable as "Caption" like any label's.
class TLinkLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
public:
    explicit TLinkLabel(const QString &title = {}, bool bullet = true, QWidget *parent = nullptr);
    QString title() const { return fTitle; }
    void setTitle(const QString &title);

signals:
    void clicked();

private:
    QString fTitle;
    bool fBullet;
};
