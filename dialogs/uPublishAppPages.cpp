/*
 * Lays out two publish wizard pages in code. The application page stacks an entry grid above a
 * build message and a progress bar. The grid holds name, destination, format, size estimate with
 * the keep-JPEG button, package, version and ads. The result page shows the outcome, help links,
 * and a read-only fingerprint with a copy button. Each widget is made through Named with an object
 * name. The constructors set only fixed properties and starting states; TfrmPublish fills and
 * wires them.
 */
#include "uPublishAppPages.h"

#include "uExtendDialogs.h"
#include "uPublishChecks.h"
#include "uWizardWidgets.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Puts the widgets in a margin-less horizontal row. The first gets stretch 1 and the rest 0, so
// the first takes the spare width. For example, the fingerprint field grows while the Copy button
// keeps its size.
QWidget *Row(std::initializer_list<QWidget *> widgets)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    bool first = true;
    for (QWidget *widget : widgets) {
        layout->addWidget(widget, first ? 1 : 0);
        first = false;
    }
    return row;
}

} // namespace

TCreateAndSignPage::TCreateAndSignPage(QWidget *parent)
    : QWidget(parent), pnlEntries(Named<QWidget>("pnlEntries")), edtMagazineName(Named<QLineEdit>("edtMagazineName")),
      edtDestPath(Named<QLineEdit>("edtDestPath")), btnBrowse(Named<QPushButton>("btnBrowse", QStringLiteral("..."))),
      rbBundle(Named<QRadioButton>("rbBundle", QStringLiteral("Android App B&undle, for Google Play"))),
      rbApk(Named<QRadioButton>("rbApk", QStringLiteral("&APK, to install directly"))), lblSize(Named<QLabel>("lblSize")),
      btnKeepJpeg(Named<QPushButton>("btnKeepJpeg")),
      edtPackagePrefix(Named<QLineEdit>("edtPackagePrefix")), edtPackageName(Named<QLineEdit>("edtPackageName")),
      udVersionCode(Named<QSpinBox>("udVersionCode")), edtVersionName(Named<QLineEdit>("edtVersionName")),
      chkEmbedAd(Named<QCheckBox>("chkEmbedAd", QStringLiteral("&Embedding ads in application"))),
      lblAdsUnavailable(Named<QLabel>("lblAdsUnavailable")),
      grpAdCompany(Named<QGroupBox>("grpAdCompany")), rbAdmob(Named<QRadioButton>("rbAdmob", QStringLiteral("Admob"))),
      edtAdmobPublish(Named<QLineEdit>("edtAdmobPublish")), lblBuildMessage(Named<QLabel>("lblBuildMessage")),
      pbBuild(Named<QProgressBar>("pbBuild"))
{
    // Caps the browse button at the width of "..." plus 24 pixels.
    btnBrowse->setMaximumWidth(btnBrowse->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
    AttachKeyFilter(edtDestPath, FilterDirectoryKey);
    // The spin box clamps values to this range, so PageBook never reads a version code below 1 or
    // above MaxVersionCode. A stored 0 shows as 1.
    udVersionCode->setRange(1, MaxVersionCode);
    // Wide enough for ten digits plus 40 pixels of room for the arrows.
    udVersionCode->setMaximumWidth(udVersionCode->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 40);
    // The ad controls start disabled here and nothing shown enables them; SetAppDefaults only
    // changes whether they are visible.
    chkEmbedAd->setEnabled(false);
    grpAdCompany->setEnabled(false);
    lblAdsUnavailable->setWordWrap(true);
    // Admob is the group's only radio button and starts checked.
    rbAdmob->setChecked(true);
    lblAdmobPublish = Caption("lblAdmobPublish", QStringLiteral("&Publish ID:"), edtAdmobPublish);

    auto *ads = new QHBoxLayout(grpAdCompany);
    ads->addWidget(rbAdmob);
    ads->addSpacing(12);
    ads->addWidget(lblAdmobPublish);
    ads->addWidget(edtAdmobPublish, 1);

    auto *grid = new QGridLayout(pnlEntries);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 1);
    AddGridRow(grid, Caption("lblMagazineName", QStringLiteral("App name:"), edtMagazineName), edtMagazineName,
               TipImage("imgAppNameTip", {QStringLiteral("Application name "), QStringLiteral("shown in android "),
                                          QStringLiteral("system.")}));
    AddGridRow(grid, Caption("lblDestPath", QStringLiteral("Destination file:"), edtDestPath), edtDestPath, btnBrowse);
    // APK starts checked; ShowFormatOfDestination later matches the buttons to the destination's
    // suffix.
    rbApk->setChecked(true);
    auto *formats = new QWidget;
    auto *formatRow = new QHBoxLayout(formats);
    formatRow->setContentsMargins(0, 0, 0, 0);
    formatRow->addWidget(rbBundle);
    formatRow->addWidget(rbApk);
    formatRow->addStretch();
    AddGridRow(grid, Caption("lblFormat", QStringLiteral("Format:"), rbBundle), formats);
    lblSize->setWordWrap(true);
    // Room for the longest estimate: the window keeps the size it is first laid out with.
    lblSize->setMinimumHeight(lblSize->fontMetrics().lineSpacing() * 3);
    lblSize->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Hidden until the size estimate offers it.
    btnKeepJpeg->hide();
    // A blank widget fills the caption column so the size line sits under the entries, with the
    // keep-JPEG button beside it.
    AddGridRow(grid, new QWidget, lblSize, btnKeepJpeg);
    AddGridRow(grid, Caption("lblPackagePrefix", QStringLiteral("Package prefix:"), edtPackagePrefix), edtPackagePrefix,
               TipImage("imgPackagePrefixTip", {QStringLiteral("Package prefix and "), QStringLiteral("package name is the "),
                                                QStringLiteral("unique id of android"), QStringLiteral("application.")}));
    AddGridRow(grid, Caption("lblPackageName", QStringLiteral("Package name:"), edtPackageName), edtPackageName,
               TipImage("imgPackageNameTip",
                        {QStringLiteral("A new application "), QStringLiteral("gets its name in "),
                         QStringLiteral("lower-case letters; "), QStringLiteral("when you save or "),
                         QStringLiteral("export it, the package "), QStringLiteral("name is saved with it.")}));
    AddGridRow(grid, Caption("lblVersionCode", QStringLiteral("Version code:"), udVersionCode), udVersionCode);
    AddGridRow(grid, Caption("lblVersionName", QStringLiteral("Version name:"), edtVersionName), edtVersionName);
    // rowCount gives the next free row. The checkbox sits top-aligned in column 0 beside the
    // unavailable label, which spans two columns. The group box takes the following row across all
    // three columns.
    const int adsRow = grid->rowCount();
    grid->addWidget(chkEmbedAd, adsRow, 0, Qt::AlignTop);
    grid->addWidget(lblAdsUnavailable, adsRow, 1, 1, 2);
    grid->addWidget(grpAdCompany, grid->rowCount(), 0, 1, 3);

    lblBuildMessage->setWordWrap(true);
    pbBuild->setTextVisible(true);
    // Shows value and maximum, such as "12 / 40", against the picture range set when a build
    // starts.
    pbBuild->setFormat(QStringLiteral("%v / %m"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pnlEntries);
    // The stretch keeps the build message and bar at the bottom of the page.
    layout->addStretch();
    layout->addWidget(lblBuildMessage);
    layout->addWidget(pbBuild);
}

TSignResultPage::TSignResultPage(QWidget *parent)
    : QWidget(parent), lblSuccess(Named<QLabel>("lblSuccess")),
      lblBookMade(Named<QLabel>("lblBookMade")), lblOpenFolder(Named<TLinkLabel>("lblOpenFolder")),
      lblOpenMarket(Named<TLinkLabel>("lblOpenMarket", QStringLiteral("How to publish android application."))),
      lblTestSuggest(Named<TLinkLabel>("lblTestSuggest",
                                       QStringLiteral("How to test android application on a real device or emulator."))),
      edtFingerprint(Named<QLineEdit>("edtFingerprint")),
      btnCopyFingerprint(Named<QPushButton>("btnCopyFingerprint", QStringLiteral("C&opy")))
{
    // Makes a bold copy of the label's own font, so only the weight changes.
    QFont bold = lblSuccess->font();
    bold.setBold(true);
    lblSuccess->setFont(bold);
    lblSuccess->setWordWrap(true);
    lblBookMade->setWordWrap(true);
    lblOpenFolder->setWordWrap(true);
    edtFingerprint->setReadOnly(true);
    edtFingerprint->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Wide enough for 95 characters of the fixed font plus 12 pixels. That is the length of 32
    // two-digit hex pairs joined by 31 colons.
    edtFingerprint->setMinimumWidth(edtFingerprint->fontMetrics().horizontalAdvance(QString(95, u'0')) + 12);

    // Local widget; the layout below takes ownership of it.
    auto *fingerprintHint = Named<QLabel>(
        "lblFingerprintHint", QStringLiteral("Android asks developers to register their package name with the "
                                             "SHA-256 fingerprint of the signing certificate:"));
    fingerprintHint->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblSuccess);
    layout->addWidget(lblBookMade);
    layout->addSpacing(8);
    layout->addWidget(lblOpenFolder);
    layout->addWidget(lblOpenMarket);
    layout->addWidget(lblTestSuggest);
    layout->addSpacing(16);
    layout->addWidget(fingerprintHint);
    // The row gives the fingerprint field the spare width and keeps the Copy button at its own
    // size.
    layout->addWidget(Row({edtFingerprint, btnCopyFingerprint}));
    // The stretch keeps everything at the top of the page.
    layout->addStretch();
}
