// app/application.cpp - the workspace's owner and the boundary where failed commands end.
#include "app/application.h"

#include <chrono>
#include <random>
#include <utility>

#include "app/busy.h"
#include "app/program.h"
#include "model/errors.h"

namespace qv {

// Holds the one workspace and marks where a failed command ends. RunCommand runs a command, turns
// the three known kinds of exception into a message, ends the busy state and returns false;
// exceptions of other types pass on to the caller. The silent view takes the place of a view that
// was not given, so view_ is never null.
class Application::SilentView final : public View {
 public:
  void RepaintPanel(int) override {}
  void SetStatusText(int, const std::string&) override {}
  void ShowMessage(const std::string&, const std::string&) override {}
  void SetCaption(const std::string&) override {}
};

UnitRandom ClockSeededRandom() {
  // The engine sits behind a shared_ptr, so copies of the returned function draw from one common
  // sequence instead of each repeating the same numbers.
  auto engine = std::make_shared<std::mt19937>(static_cast<std::mt19937::result_type>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  return [engine]() { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}

// The initializers rely on the order of the members in the class: silent_view_ must exist before
// view_ can point to it.
Application::Application(View* view, UnitRandom random)
    : ws_(std::make_unique<Workspace>()),
      silent_view_(std::make_unique<SilentView>()),
      view_(view != nullptr ? view : silent_view_.get()),
      random_(random ? std::move(random) : ClockSeededRandom()) {}

Application::~Application() = default;

bool Application::RunCommand(const std::function<void()>& command) {
  return RunCommand(command, [this](const std::string& message) {
    view_->ShowMessage(std::string(kProgramTitle), message);
  });
}

bool Application::RunCommand(const std::function<void()>& command,
                             const std::function<void(const std::string&)>& report) {
  std::string message;
  try {
    command();
    return true;
  } catch (const CapacityError& e) {
    message = e.what();
  } catch (const ComputationError& e) {
    message = e.what();
  } catch (const IoError& e) {
    message = e.what();
  }
  // The guards have put the panel back while the exception passed them.
  if (busy_) ShowIdle(*this);
  // Reported only after the busy state has ended, so a message box opens over an idle application.
  report(message);
  return false;
}

}  // namespace qv
