// The publish wizard's application page: the book's format (app bundle or APK), which the
// destination's suffix follows, and how large the book will be, said before it is built.

#include "uFrmPublish.h"

#include "uBookSize.h"
#include "uJob.h"
#include "uLangIds.h"
#include "uLanguage.h"
#include "uUserConfig.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

void TfrmPublish::ConnectSize()
{
    TCreateAndSignPage *p = CreateAndSign;
    connect(p->rbBundle, &QRadioButton::clicked, this, &TfrmPublish::FormatChosen);
    connect(p->rbApk, &QRadioButton::clicked, this, &TfrmPublish::FormatChosen);
    connect(p->edtDestPath, &QLineEdit::textChanged, this, &TfrmPublish::ShowFormatOfDestination);
    connect(p->btnKeepJpeg, &QPushButton::clicked, this, &TfrmPublish::KeepJpegChosen);
    p->btnKeepJpeg->setText(LangText(lang::lsKeepJpegSwitch));
}

void TfrmPublish::FormatChosen()
{
    const TBookFormat format = CreateAndSign->rbBundle->isChecked() ? TBookFormat::bundle : TBookFormat::apk;
    QLineEdit *destination = CreateAndSign->edtDestPath;
    if (FormatOf(destination->text()) == format)
        return;
    destination->setText(DestinationForFormat(destination->text(), format));
    EstimateSize();
}

void TfrmPublish::ShowFormatOfDestination()
{
    const bool bundle = FormatOf(CreateAndSign->edtDestPath->text()) == TBookFormat::bundle;
    if (CreateAndSign->rbBundle->isChecked() == bundle)
        return;
    (bundle ? CreateAndSign->rbBundle : CreateAndSign->rbApk)->setChecked(true);
    // A typed suffix changes the format, and with it the limit the estimate is held to.
    EstimateSize();
}

// The one-click switch: JPEG photos go into the book as they are, which makes a photo book
// about as large as its photos.
void TfrmPublish::KeepJpegChosen()
{
    UserConfig().setKeepJpeg(true);
    CreateAndSign->btnKeepJpeg->hide();
    EstimateSize();
}

void TfrmPublish::EstimateSize()
{
    StopEstimate();
    if (!fReady || fPictures.isEmpty())
        return;
    CreateAndSign->lblSize->setText(LangText(lang::lsSizeEstimating));
    CreateAndSign->btnKeepJpeg->hide();
    fSizeJob = std::make_unique<TJob<TSizeOutcome>>();
    connect(fSizeJob.get(), &TJobBase::finished, this, &TfrmPublish::ShowSize);
    const TBook book = PageBook();
    fSizeJob->start([pictures = fPictures, book](const TJobContext &context) {
        TSizeOutcome outcome;
        outcome.estimate = EstimateBookSize(pictures, book, FormatOf(book.destination), context.stop);
        outcome.ok = true;
        return outcome;
    });
}

// A job still running is retired: it ends on its own and nothing waits for it.
void TfrmPublish::StopEstimate()
{
    if (fSizeJob)
        fSizeJob.release()->retire();
}

void TfrmPublish::ShowSize()
{
    const TSizeOutcome outcome = fSizeJob->outcome();
    fSizeJob.reset();
    // A picture that cannot be read was named when the wizard opened; the build names it again.
    if (!outcome.ok) {
        CreateAndSign->lblSize->clear();
        return;
    }
    const TBook book = PageBook();
    const TSizeView view = SizeView(outcome.estimate, FormatOf(book.destination), book.keepJpeg);
    CreateAndSign->lblSize->setText(view.text);
    CreateAndSign->btnKeepJpeg->setVisible(view.offerKeepJpeg);
}
