/*
 * Drives the publish wizard's five pages, held in a stacked widget. Edits and toggles on the pages
 * call RefreshState. It takes a snapshot of every entry through state(), passes it to the free
 * functions ShowPageHint and RefreshState, and applies the hint and the enabled buttons and fields
 * they return. Nothing is evaluated until the first show runs SetDefaults and sets fReady. Next
 * passes the snapshot to the key store steps, or starts the build on the application page. Begin
 * and End mark running work with fBusy, and while it runs, Cancel, Escape and the close box ask
 * the jobs to stop instead of closing.
 */
#include "uFrmPublish.h"

#include "AppUtils.h"
#include "uBuildJob.h"
#include "uPublishKeySteps.h"
#include "uLangIds.h"
#include "uLanguage.h"
#include "uPrompts.h"
#include "uUserConfig.h"
#include "uWizardFocus.h"
#include "uWizardWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

TfrmPublish::TfrmPublish(const QStringList &pictures, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      nbPublish(Named<QStackedWidget>("nbPublish")), SelectKeystore(Named<TSelectKeystorePage>("SelectKeystore")),
      SelectKey(Named<TSelectKeyPage>("SelectKey")), NewKey(Named<TNewKeyPage>("NewKey")),
      CreateAndSign(Named<TCreateAndSignPage>("CreateAndSign")), SignResult(Named<TSignResultPage>("SignResult")),
      lblBusy(Named<QLabel>("lblBusy")), btnBack(Named<QPushButton>("btnBack", QStringLiteral("Bac&k"))),
      btnNext(Named<QPushButton>("btnNext", QStringLiteral("&Next"))),
      btnOK(Named<QPushButton>("btnOK", QStringLiteral("&Finish"))),
      btnCancel(Named<QPushButton>("btnCancel", QStringLiteral("&Cancel"))), fPictures(pictures),
      fKeySteps(std::make_unique<TKeyStoreSteps>()), fBuildJob(std::make_unique<TBuildJob>())
{
    setObjectName(QStringLiteral("frmPublish"));
    // Widgets are added in the order the pg constants are compared against currentIndex, so this
    // order must match those constants.
    for (QWidget *page : std::initializer_list<QWidget *>{SelectKeystore, SelectKey, NewKey, CreateAndSign, SignResult})
        nbPublish->addWidget(page);
    nbPublish->setCurrentIndex(pgSelectKeystore);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CreateHeader());
    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 6, 12, 12);
    body->addWidget(nbPublish, 1);
    body->addLayout(CreateButtons());
    layout->addLayout(body);

    ConnectPages();
    ConnectKeySteps();
    ConnectSize();
    connect(fBuildJob.get(), &TBuildJob::finished, this, &TfrmPublish::BuildFinished);
    connect(fBuildJob.get(), &TBuildJob::message, this, &TfrmPublish::ShowBuildMessage);
    // The range is set on every report, so a build with a different picture count rescales the
    // bar. Example: done 3 of total 12 shows 25%.
    connect(fBuildJob.get(), &TBuildJob::pictureProgress, this, [this](int done, int total) {
        CreateAndSign->pbBuild->setRange(0, total);
        CreateAndSign->pbBuild->setValue(done);
    });
}

// The jobs go first: their workers report to this window until they have ended.
TfrmPublish::~TfrmPublish()
{
    fSizeJob.reset();
    fBuildJob.reset();
    fKeySteps.reset();
}

QWidget *TfrmPublish::CreateHeader()
{
    auto *header = Named<QWidget>("pnlHeader");
    // Without autoFillBackground the palette's Window colour would not be painted behind the
    // header.
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    header->setPalette(palette);

    auto *illustration = Named<QLabel>("imgHeader");
    illustration->setPixmap(QPixmap(GetExeFolder() + QStringLiteral("default_icon.png"))
                                .scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    illustration->setFixedSize(48, 48);
    auto *title = Named<QLabel>("lblTitle", QStringLiteral("Create as android application.."));
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    title->setFont(bold);

    imgError = Named<QLabel>("imgError");
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize);
    imgError->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(iconSize));
    // Keeping the icon's size while hidden stops the hint text from shifting sideways as the error
    // icon appears and disappears.
    QSizePolicy keepPlace = imgError->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    imgError->setSizePolicy(keepPlace);
    lblInformation = Named<QLabel>("lblInformation");
    lblInformation->setWordWrap(true);
    lblInformation->setStyleSheet(QStringLiteral("color: #c00000"));
    lblHowToBuild = Named<TLinkLabel>("lblHowToBuild", QStringLiteral("How to build?"), false);

    auto *hint = new QHBoxLayout;
    hint->addWidget(imgError, 0, Qt::AlignTop);
    hint->addWidget(lblInformation, 1);
    auto *texts = new QVBoxLayout;
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(title, 1);
    titleRow->addWidget(lblHowToBuild, 0, Qt::AlignTop);
    texts->addLayout(titleRow);
    texts->addLayout(hint);
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(illustration, 0, Qt::AlignTop);
    layout->addSpacing(8);
    layout->addLayout(texts, 1);
    // Room for two lines of hint, so that a hint never resizes the window.
    header->setFixedHeight(layout->contentsMargins().top() + layout->contentsMargins().bottom() +
                           title->sizeHint().height() + 3 * fontMetrics().lineSpacing() + 4);
    return header;
}

QLayout *TfrmPublish::CreateButtons()
{
    btnOK->setDefault(true);
    // Back, Next and Finish start disabled. The first RefreshState after fReady decides their real
    // state.
    for (QPushButton *button : {btnBack, btnNext, btnOK})
        button->setEnabled(false);
    auto *row = new QHBoxLayout;
    row->addWidget(lblBusy, 1);
    for (QPushButton *button : {btnBack, btnNext, btnOK, btnCancel})
        row->addWidget(button);
    connect(btnBack, &QPushButton::clicked, this, &TfrmPublish::btnBackClick);
    connect(btnNext, &QPushButton::clicked, this, &TfrmPublish::btnNextClick);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmPublish::btnCancelClick);
    return row;
}

void TfrmPublish::ConnectPages()
{
    // One lambda serves every connection below. Any change to a listed field re-runs the whole
    // rule evaluation.
    const auto refresh = [this] { RefreshState(); };
    TSelectKeystorePage *p0 = SelectKeystore;
    for (QRadioButton *radio : {p0->rbUseExistsStore, p0->rbCreateNewStore})
        connect(radio, &QRadioButton::toggled, this, refresh);
    for (QLineEdit *edit : {p0->edtLocation, p0->edtPassword, SelectKey->edtKeyPassword, NewKey->edtNewLocation,
                            NewKey->edtNewPassword, NewKey->edtNewConfirm, NewKey->edtVaidity,
                            CreateAndSign->edtDestPath, CreateAndSign->edtPackagePrefix, CreateAndSign->edtPackageName,
                            CreateAndSign->edtVersionName})
        connect(edit, &QLineEdit::textChanged, this, refresh);
    for (QLineEdit *edit : NewKey->ownerEdits())
        connect(edit, &QLineEdit::textChanged, this, refresh);
    connect(SelectKey->cbbSelectKey, &QComboBox::currentTextChanged, this, refresh);
    // The app name has its own handler instead of refresh.
    connect(CreateAndSign->edtMagazineName, &QLineEdit::textChanged, this, &TfrmPublish::AppNameChanged);
    // textEdited fires only for typing, not for setText, so filling the destination from code does
    // not count as the user's choice.
    connect(CreateAndSign->edtDestPath, &QLineEdit::textEdited, this, &TfrmPublish::DestinationChosen);

    connect(p0->btnSelLocation, &QPushButton::clicked, this, &TfrmPublish::SelectLocation);
    connect(NewKey->btnSelNewLocation, &QPushButton::clicked, this, &TfrmPublish::SelectNewLocation);
    connect(CreateAndSign->btnBrowse, &QPushButton::clicked, this, &TfrmPublish::SelectDestination);
    connect(lblHowToBuild, &TLinkLabel::clicked, this, [] { ShellOpen(LangText(lang::lsDocBuilding)); });
    connect(SignResult->lblOpenFolder, &TLinkLabel::clicked, this, &TfrmPublish::OpenFolder);
    connect(SignResult->lblOpenMarket, &TLinkLabel::clicked, this, [] { ShellOpen(LangText(lang::lsDocPublishing)); });
    connect(SignResult->lblTestSuggest, &TLinkLabel::clicked, this, [] { ShellOpen(LangText(lang::lsDocTesting)); });
    connect(SignResult->btnCopyFingerprint, &QPushButton::clicked, this, &TfrmPublish::CopyFingerprint);
}

void TfrmPublish::showEvent(QShowEvent *event)
{
    // fReady is still false only before the first show. Later shows skip the defaults and the
    // startup messages.
    const bool first = !fReady;
    if (first)
        SetDefaults();
    QDialog::showEvent(event);
    // Said once the window is there, before any key store question.
    if (first)
        QTimer::singleShot(0, this, [this] {
            SayAdsUnavailable();
            PicturesUsable();
        });
}

void TfrmPublish::SayAdsUnavailable()
{
    TBook book = UserConfig().book();
    if (!book.WithAds())
        return;
    Prompts().ask(LangText(lang::lsAdsAskedBuildsPlain), pbOk, TPromptIcon::information);
    // Told once: from now on the settings ask for the book that is built.
    book.appType = 0;
    UserConfig().setBook(book);
}

bool TfrmPublish::PicturesUsable()
{
    // An empty report text means no picture and not the icon has a fault.
    const TFaultReport report = PictureFaultReport(BookPictureFaults(fPictures, PageBook().icon));
    if (report.text.isEmpty())
        return true;
    Prompts().showError(report.text, report.details);
    return false;
}

void TfrmPublish::SetDefaults()
{
    TranslateForm(this);
    setWindowTitle(LangFormat(lang::lsPublishCaption, {UserConfig().ApplicationName()}));
    SetKeyStoreDefaults();
    SetAppDefaults();
    // With no key store location known, creating a new store is preselected.
    if (SelectKeystore->edtLocation->text().isEmpty())
        SelectKeystore->rbCreateNewStore->setChecked(true);
    // fReady must be set before RefreshState, which returns at once while it is false.
    fReady = true;
    RefreshState();
    FocusOn(FocusField(state()));
    // Fixed as first laid out: no page, hint or path shown later resizes the window.
    setFixedSize(sizeHint());
}

TWizardState TfrmPublish::state() const
{
    TWizardState s;
    s.page = nbPublish->currentIndex();
    s.busy = fBusy;
    s.useExistingStore = SelectKeystore->rbUseExistsStore->isChecked();
    s.location = SelectKeystore->edtLocation->text();
    // An empty path is treated as not a file without asking QFileInfo.
    s.locationIsFile = !s.location.isEmpty() && QFileInfo(s.location).isFile();
    s.password = SelectKeystore->edtPassword->text();
    for (int i = 0; i < SelectKey->cbbSelectKey->count(); ++i)
        s.listedAliases << SelectKey->cbbSelectKey->itemText(i);
    s.alias = SelectKey->cbbSelectKey->currentText();
    s.keyPassword = SelectKey->edtKeyPassword->text();
    s.newLocation = NewKey->edtNewLocation->text();
    s.newLocationExists = !s.newLocation.isEmpty() && QFileInfo::exists(s.newLocation);
    s.newPassword = NewKey->edtNewPassword->text();
    s.newConfirm = NewKey->edtNewConfirm->text();
    s.validity = NewKey->edtVaidity->text();
    const auto owners = NewKey->ownerEdits();
    // ownerEdits must hold at least OwnerFieldCount edits, in the same order as s.owner.
    for (int i = 0; i < OwnerFieldCount; ++i)
        s.owner[i] = owners[size_t(i)]->text();
    s.app = PageBook();
    s.destinationIsFolder = !s.app.destination.isEmpty() && QFileInfo(s.app.destination).isDir();
    return s;
}

void TfrmPublish::RefreshState()
{
    if (!fReady)
        return;
    const TWizardState s = state();
    // The :: prefix calls the free functions of the same names, not these members.
    ShowPageHint(::ShowPageHint(s));
    const TWizardView view = ::RefreshState(s);
    btnBack->setEnabled(view.back);
    btnNext->setEnabled(view.next);
    btnOK->setEnabled(view.finish);
    // Cancel stays disabled while a stop is pending, so a second press cannot repeat the cancel.
    btnCancel->setEnabled(view.cancel && !fStopping);
    TSelectKeystorePage *p0 = SelectKeystore;
    // The store location and password are switched as a group, apart from the page-wide switch
    // below.
    for (QWidget *field : std::initializer_list<QWidget *>{p0->lblSelectKey, p0->edtLocation, p0->btnSelLocation,
                                                           p0->lblPassword, p0->edtPassword})
        field->setEnabled(view.storeFields);
    // Only pnlEntries of the application page is switched, so the rest of that page is left as it
    // is during a build.
    for (QWidget *page : std::initializer_list<QWidget *>{SelectKeystore, SelectKey, NewKey, CreateAndSign->pnlEntries})
        page->setEnabled(view.pageFields);
}

void TfrmPublish::ShowPageHint(int entry)
{
    // Entry 0 means no hint. The text is cleared, and the icon is hidden but keeps its space.
    lblInformation->setText(entry ? LangText(entry) : QString());
    imgError->setVisible(entry != 0);
    // Every other entry of the new store is right; the name is the likeliest to fill in.
    if (entry == lang::lsNoOwnerField && fShownHint != entry)
        NewKey->edtCN->setFocus();
    fShownHint = entry;
}

void TfrmPublish::SelectPage(int page)
{
    nbPublish->setCurrentIndex(page);
    // The size is estimated each time the application page is entered.
    if (page == pgCreateAndSign)
        EstimateSize();
    // The application page's Next starts the build.
    btnNext->setText(page == pgCreateAndSign ? QStringLiteral("&Build") : QStringLiteral("&Next"));
    RefreshState();
    // The result page has no field to focus.
    if (page != pgSignResult)
        FocusOn(FocusField(state()));
}

void TfrmPublish::Begin(int busyText)
{
    fBusy = true;
    // A busyText of 0 shows an empty busy label.
    lblBusy->setText(busyText ? LangText(busyText) : QString());
    setCursor(Qt::BusyCursor);
    RefreshState();
}

void TfrmPublish::End()
{
    fBusy = false;
    // fStopping is cleared too, so Cancel is enabled again for the next piece of work.
    fStopping = false;
    lblBusy->clear();
    unsetCursor();
}

void TfrmPublish::btnNextClick()
{
    // This guards against Enter and signals that arrive while work runs or the page is incomplete.
    if (fBusy || !btnNext->isEnabled())
        return;
    if (nbPublish->currentIndex() == pgCreateAndSign)
        NextFromCreateAndSign();
    else if (nbPublish->currentIndex() != pgSelectKeystore || PicturesUsable())
        fKeySteps->Next(state());
    RefreshState();
}

void TfrmPublish::btnBackClick()
{
    if (fBusy)
        return;
    // A store made on the new key page is the one to offer when the user comes back.
    if (nbPublish->currentIndex() == pgCreateAndSign && SelectKeystore->rbCreateNewStore->isChecked()) {
        SelectKeystore->rbUseExistsStore->setChecked(true);
        SelectKeystore->edtLocation->setText(NewKey->edtNewLocation->text());
        SelectKeystore->edtPassword->setText(NewKey->edtNewPassword->text());
    }
    SelectPage(pgSelectKeystore);
}

void TfrmPublish::btnCancelClick()
{
    // While busy, Cancel asks both the key steps and the build to stop. The dialog stays open, and
    // the page says it is cancelling.
    if (fBusy) {
        fStopping = true;
        fKeySteps->cancel();
        fBuildJob->cancel();
        ShowCancelling();
        RefreshState();
        return;
    }
    QDialog::reject();
}

void TfrmPublish::reject()
{
    // Escape and the close box go through the same path as Cancel, so they never close the window
    // over running work.
    if (fBusy)
        btnCancelClick();
    else
        QDialog::reject();
}

void TfrmPublish::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Other keys, and Enter on the result page, get the default handling, where Enter triggers the
    // default Finish button.
    if (!enter || nbPublish->currentIndex() == pgSignResult) {
        QDialog::keyPressEvent(event);
        return;
    }
    // Enter is swallowed while work runs.
    if (fBusy)
        return;
    if (btnNext->isEnabled())
        btnNextClick();
    else
        FocusOn(FocusField(state()));
}

void TfrmPublish::FocusOn(int field)
{
    // This table maps each TWizardField id to the widget that holds that entry.
    const std::pair<int, QWidget *> fields[] = {
        {wfLocation, SelectKeystore->edtLocation},   {wfPassword, SelectKeystore->edtPassword},
        {wfAlias, SelectKey->cbbSelectKey},          {wfKeyPassword, SelectKey->edtKeyPassword},
        {wfNewLocation, NewKey->edtNewLocation},     {wfNewPassword, NewKey->edtNewPassword},
        {wfNewConfirm, NewKey->edtNewConfirm},       {wfValidity, NewKey->edtVaidity},
        {wfOwner, NewKey->edtCN},                    {wfAppName, CreateAndSign->edtMagazineName},
        {wfDestination, CreateAndSign->edtDestPath}, {wfPackagePrefix, CreateAndSign->edtPackagePrefix},
        {wfPackageName, CreateAndSign->edtPackageName}, {wfVersionName, CreateAndSign->edtVersionName},
    };
    // Next is the fallback when it is enabled, and a matching id overrides it. Example: wfPassword
    // focuses edtPassword with its text selected. An unknown id while Next is disabled leaves
    // focus where it is.
    QWidget *target = btnNext->isEnabled() ? btnNext : nullptr;
    for (const auto &[id, widget] : fields)
        if (id == field)
            target = widget;
    if (!target)
        return;
    target->setFocus(Qt::OtherFocusReason);
    // Selecting the text lets typing replace the faulty entry at once.
    if (auto *edit = qobject_cast<QLineEdit *>(target))
        edit->selectAll();
}
