#pragma once

// The publish wizard's key store steps without widgets: what the key pages start with, opening
// an existing store (by the key named after it, else by the list of its keys), checking a chosen
// key and making a new store. Each step runs the key tool off the caller's thread; a key that
// can sign comes back as one signing-key value. The wizard shows what the signals report.

#include "uKeyToolJob.h"
#include "uPublishWizardState.h"
#include "uSigningKey.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

// The existing store the first page offers.
struct TStoreChoice {
    QString location;
    QString password;
};

// What the new store page starts with. No password: one the program proposed would be known to
// every user of it.
struct TNewStoreProposal {
    QString location;
    QString creatorName;
};

// The full name in an account's comment field ("Ann Lee,Room 1,,"): its first part, trimmed.
QString FullNameOfAccountComment(const QString &comment);

class TKeyStoreSteps : public QObject {
    Q_OBJECT
public:
    explicit TKeyStoreSteps(QObject *parent = nullptr);

    // The remembered store when its file is there, else the default store when that exists.
    static TStoreChoice StoreDefaults();
    // "default.key" in the folder of the last new store, or in the keys folder; the owner is the
    // account's full name when the system knows it.
    static TNewStoreProposal NewStoreProposal();
    // The folder a store file dialog opens in for `path`; the keys folder when it is empty.
    static QString StoreFolder(const QString &path);
    // The folder of the last new store, or the keys folder.
    static QString NewStoreFolder();

    // Next on a key page, from the page's values: proposes a new store, or starts the page's
    // key tool step. False, and nothing started, while a step runs or on any other page.
    bool Next(const TWizardState &state);
    // The running step ends as cancelled, with no outcome.
    void cancel() { fJob.cancel(); }
    bool isRunning() const { return fJob.isRunning(); }

signals:
    void busy(int busyText);    // a step started; its language entry says what runs
    void idle();                // the step ended; its outcome, if any, follows
    void newStoreProposed(const TNewStoreProposal &proposal);
    void keysListed(const QStringList &aliases);   // the store opened; one of these keys is to be chosen
    void keyAccepted(const TSigningKey &key);
    void closeRequested();      // the runtime cannot run the key tool at all; the user was told
    void failed(TKeyStoreProblem problem); // the step failed, and the user was told

private:
    using TStep = std::function<void(const TKeyToolResult &)>;

    void OpenStore(const QString &location, const QString &password);
    void CheckKey(const TSigningKey &key, const QStringList &listed);
    void CreateStore(const TNewKeyStore &store);
    void Run(bool started, int busyText, TStep then);
    void Finished(const TKeyToolResult &result);
    void ReportFailure(const TKeyToolResult &result);

    TKeyToolJob fJob;
    TStep fThen;
};
