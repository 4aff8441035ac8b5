#pragma once
// The application object: its forms, the message loop, the idle event and the exception box.
#include <string>
#include <vector>

#include "platform/vcl/TComponent.h"
#include "platform/vcl/VclTypes.h"

class Exception;
class TForm;

class TApplication : public TComponent {
public:
    TApplication();

    // Also makes SIGINT, SIGTERM and SIGHUP close the main form once Run handles events, and a lost
    // display call OnDisplayLost.
    void Initialize();
    // True once one of those signals has come, also during the shut-down: nobody may be at the
    // screen any more (a closed terminal, a logout) to answer a box.
    bool StoppedBySignal() const;
    const std::string& Title() const { return title; }
    void SetTitle(const std::string& text) { title = text; }

    // Creates a form owned by the application; the first one created is the main form. The caller's
    // pointer is filled before the form's constructor runs, so the constructor may already use it.
    template <class Form>
    void CreateForm(Form*& reference);

    // Shows the main form and handles events until it closes; then destroys the forms, newest first.
    // A stop signal closes an exception box shown meanwhile, also one of the forms' destruction,
    // as if it had been answered, and a popup menu shown, as Escape does, before the main form.
    void Run();
    void Terminate() { terminated = true; }
    bool Terminated() const { return terminated; }
    TForm* MainForm() const { return mainForm; }

    // The exception box. Inside a catch block, HandleException passes the exception being handled
    // to OnException when one is set, else to ShowException.
    void ShowException(Exception* exception);
    void HandleException(TObject* sender);

    // Called whenever no event waits, until the application is terminated. A handler that leaves
    // Done true makes the loop wait for the next event before calling it again.
    TIdleEvent OnIdle;
    TExceptionEvent OnException;
    // Called when the display is lost (the X server has gone, or another program destroyed the
    // main form's window), after the reason went to stderr; the program then ends at once with
    // status 1, destroying no form. The handler keeps what it must without the display.
    TDisplayLostEvent OnDisplayLost;

    // Called by the platform: an event arrived, so the idle event is due again.
    void WakeIdle();

private:
    friend class TForm;
    void AddForm(TForm* form);
    void RemoveForm(const TForm* form);
    void RunIdle();
    static void IdleCallback(void* application);
    // A stop signal: the exception box and the popup menu shown close, then the main form.
    void Stop();

    std::string title;
    TForm* mainForm = nullptr;
    bool terminated = false;
    bool idleArmed = false;
    bool showingException = false;
};

extern TApplication* Application;

template <class Form>
void TApplication::CreateForm(Form*& reference)
{
    void* memory = ::operator new(sizeof(Form));
    reference = static_cast<Form*>(memory);
    try {
        new (memory) Form(this);
    } catch (...) {
        reference = nullptr;
        ::operator delete(memory);
        throw;
    }
    AddForm(reference);
}
