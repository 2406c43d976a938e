#include "tests/app/support/AppTestEnvironment.h"

#include "app/QtPrompt.h"
#include "model/ProductSettings.h"
#include "model/StartupCore.h"
#include "platform/config/ProductConfig.h"

#if TRELK_HAVE_BINDER
#include "app/binder/InstallBinder.h"
#endif

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>

namespace trelk::testing {

ScriptedAnswers::ScriptedAnswers()
{
    app::QtPrompt::Instance().SetAnswerer([this](const std::string& text, unsigned style, int messageId) {
        shown.push_back({text, style, messageId});
        if (onShown)
            onShown(shown.back());
        if (!answers.empty()) {
            const PromptAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        }
        switch (style & kPromptButtonMask) {
        case kPromptYesNo:
        case kPromptYesNoCancel:
            return PromptAnswer::Yes;
        case kPromptOkCancel:
        default:
            return PromptAnswer::Ok;
        }
    });
    SetCurrentPrompt(&app::QtPrompt::Instance());
}

ScriptedAnswers::~ScriptedAnswers()
{
    app::QtPrompt::Instance().SetAnswerer(nullptr);
}

std::vector<int> ScriptedAnswers::Ids() const
{
    std::vector<int> ids;
    for (const Shown& s : shown)
        ids.push_back(s.messageId);
    return ids;
}

bool ScriptedAnswers::Saw(int messageId) const
{
    return std::any_of(shown.begin(), shown.end(),
                       [messageId](const Shown& s) { return s.messageId == messageId; });
}

bool StartCore()
{
#if TRELK_HAVE_BINDER
    binder::InstallBinder();
#endif
    static const bool started = RunStartupCore(CurrentProductSettings()).ok;
    return started;
}

QString TemplatePath(const QString& model)
{
    return QString::fromStdString(config::InstallFilePath("profiletemplate/" + model.toStdString() + ".ky0"));
}

bool WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

} // namespace trelk::testing
