#pragma once

// The publish wizard shown offscreen over real key stores, the real Java tools and real builds,
// with settings of the test's own and prompts answered from a strict script.

#include "AppUtils.h"
#include "BookFixture.h"
#include "ScriptedPrompts.h"
#include "StandInTools.h"
#include "uFrmPublish.h"
#include "uKeyTool.h"
#include "uLangIds.h"
#include "uProcess.h"
#include "uSecretStore.h"
#include "uUserConfig.h"
#include "uWizardWidgets.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace wizardtest {

inline const QString ShelfPassword = QStringLiteral("shelf123");

// A tool's merged output and exit code, as text.
inline QString RunTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(120000);
    return QString::fromUtf8(process.readAll()) + QStringLiteral("\nexit %1").arg(process.exitCode());
}

class WizardTest : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        sShared = new testsupport::TempFolder;
        sBooksStore = testsupport::PrepareBookBuilds(*sShared);
        QImage picture(120, 90, QImage::Format_RGB32);
        for (int i = 0; i < 5; ++i) {
            picture.fill(qRgb(40 * i, 90, 200 - 30 * i));
            const QString path = sShared->file(QStringLiteral("page%1.png").arg(i));
            picture.save(path);
            sPictures << path;
        }
    }
    static void TearDownTestSuite()
    {
        delete sShared;
        sShared = nullptr;
        sPictures.clear();
    }

    // A store whose keys are not named after its file: aliases "first" and "second".
    static QString ShelfStore()
    {
        const QString shelf = sShared->file(QStringLiteral("shelf.key"));
        if (QFile::exists(shelf))
            return shelf;
        TKeyTool tool;
        tool.setKeyPassword(ShelfPassword);
        tool.setCreatorName(QStringLiteral("Shelf"));
        tool.setKeyPath(sShared->file(QStringLiteral("first.key")));
        tool.CreateKey();
        QFile::rename(tool.KeyPath(), sShared->file(QStringLiteral("second.key")));
        tool.setKeyPath(sShared->file(QStringLiteral("second.key")));
        tool.CreateKey();
        QFile::rename(tool.KeyPath(), shelf);
        return shelf;
    }

protected:
    void SetUp() override
    {
        fRealJava = JavaCommand;
        // A build work folder of this test's own: other test processes build meanwhile.
        fCacheHome = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(fTemp.file(QStringLiteral("cache"))));
        InitUserConfig(std::make_unique<TUser>(fTemp.file(QStringLiteral("UserConfig")), &fSecrets));
        TUser &user = UserConfig();
        user.setApplicationName(QStringLiteral("Holiday Book"));
        user.setPackagePrefix(QStringLiteral("com.example.books"));
        user.setPackageName(QStringLiteral("holiday"));
        user.setVersionCode(7);
        user.setVersionName(QStringLiteral("1.7"));
        user.setApkPath(fTemp.file(QStringLiteral("apps/Old.apk")));
        user.setApkPathFollowsName(QStringLiteral("true")); // made from an earlier name
        QDir().mkpath(fTemp.file(QStringLiteral("apps")));
        auto prompts = std::make_unique<TScriptedPrompts>();
        prompts->strict = true;
        fPrompts = prompts.get();
        SetPrompts(std::move(prompts));
    }
    void TearDown() override
    {
        fWizard.reset();
        SetPrompts(nullptr);
        ReleaseUserConfig();
        JavaCommand = fRealJava;
        qputenv("XDG_CACHE_HOME", fCacheHome);
    }

    TfrmPublish &Show(const QStringList &pictures = sPictures)
    {
        fWizard = std::make_unique<TfrmPublish>(pictures);
        fWizard->show();
        return *fWizard;
    }
    // Waits until the running key store operation or build has shown its result.
    bool WaitIdle() { return QTest::qWaitFor([this] { return !fWizard->isBusy(); }, 180000); }
    int Page() const { return fWizard->nbPublish->currentIndex(); }
    QString Hint() const { return fWizard->lblInformation->text(); }

    // Opens `store` on page 0 and waits for the key checks.
    void OpenStore(const QString &store, const QString &password)
    {
        fWizard->SelectKeystore->rbUseExistsStore->click();
        fWizard->SelectKeystore->edtLocation->setText(store);
        fWizard->SelectKeystore->edtPassword->setText(password);
        fWizard->btnNext->click();
        ASSERT_TRUE(WaitIdle());
    }

    // The runtime as the tools see it, except that `tool` runs `shell` (a shell command line).
    void ReplaceTool(const QString &tool, const QString &shell)
    {
        const QString script =
            fTemp.write(QStringLiteral("java"), testsupport::StandInJava(tool, shell, fRealJava.program).toUtf8());
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        JavaCommand.program = script;
    }

    static inline testsupport::TempFolder *sShared = nullptr;
    static inline QString sBooksStore;
    static inline QStringList sPictures;
    testsupport::TempFolder fTemp;
    TMemorySecretStore fSecrets;
    TScriptedPrompts *fPrompts = nullptr;
    std::unique_ptr<TfrmPublish> fWizard;
    TJavaCommand fRealJava;
    QByteArray fCacheHome;
};

} // namespace wizardtest
