// The application object: the forms in their order, the window loop, and termination.
#pragma once
#include <memory>
#include <string>

namespace ui {

class Form;

class Application {
 public:
  // Sets up the toolkit. Without a display, or with one that cannot be opened, the program
  // runs on the offscreen platform. The toolkit sees argv[0] alone.
  Application(int& argc, char** argv);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static Application* Instance();

  // The first form registered becomes the main form.
  void AddForm(Form& form);
  Form* MainForm() const;

  // Shows the main form and serves messages until Terminate. Without a display, a main
  // window that is still open once shown is closed at once: nobody could close it.
  void Run();
  // Serves the pending window messages and returns.
  void ProcessMessages();
  // Serves them once a few milliseconds have passed since they were last served here: cheap
  // enough to call after every step of a long piece of work on the window thread, where asking
  // the toolkit each time would cost more than the step.
  void KeepResponsive();
  void Terminate();
  bool Terminated() const;
  // True when no user can see or answer a window (the offscreen platform).
  bool Headless() const;
  // Tests that drive the forms as a user would say so; modal forms then wait for them even
  // where nobody could see them.
  void SetDriven(bool driven);
  // Called by a modal showing once the form's show handler has run: where nobody can answer
  // the form, closes it at once the ordinary way (its close handler runs), says so on standard
  // error and returns true.
  bool CloseUnanswered(Form& form);
  // An error that escaped a handler, reported the toolkit's standard way.
  void ShowException(const std::exception& e);

  struct Impl;

 private:
  // The toolkit's window loop, until Terminate; and the request that ends it, queued.
  void RunLoop();
  void QuitLoop();

  static Application* instance_;
  std::unique_ptr<Impl> impl_;
  Form* main_ = nullptr;
  bool terminated_ = false;
  bool headless_ = false;
  bool driven_ = false;
};

}  // namespace ui
