#include "platform/vcl/TApplication.h"

#include <exception>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>

#include "platform/vcl/Exception.h"
#include "platform/vcl/FltkLook.h"
#include "platform/vcl/StopSignals.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TPopupMenu.h"
#include "platform/win32/XDisplay.h"

namespace {
TApplication application;
}

TApplication* Application = &application;

TApplication::TApplication() : TComponent(nullptr) {}

void TApplication::Initialize()
{
    // Said here, before any form exists: later the toolkit would end the program itself, under
    // forms half made.
    if (SharedDisplay() == nullptr)
        EndWithoutADisplay();
    Fl::background(212, 208, 200);
    const TFont messageFont;
    fl_message_font(FontOf(messageFont), messageFont.Height);
    StopSignals::Catch();
    SetDisplayLossHandler([](const std::string& reason) {
        if (Application->OnDisplayLost)
            Application->OnDisplayLost(Application, reason);
    });
}

void TApplication::AddForm(TForm* form)
{
    if (mainForm == nullptr)
        mainForm = form;
}

void TApplication::RemoveForm(const TForm* form)
{
    if (mainForm == form)
        mainForm = nullptr;
}

void TApplication::Run()
{
    if (mainForm == nullptr)
        return;
    terminated = false;
    mainForm->Show();
    WakeIdle();
    // Watched until the forms are gone, so that a box their destruction shows closes at a stop
    // signal; nothing else of the shut-down handles events.
    StopSignals::Watch([this] { Stop(); });
    while (!terminated)
        Fl::wait();
    if (idleArmed) {
        Fl::remove_idle(IdleCallback, this);
        idleArmed = false;
    }
    DestroyComponents();
    StopSignals::Unwatch();
    mainForm = nullptr;
}

bool TApplication::StoppedBySignal() const
{
    return StopSignals::Received();
}

void TApplication::Stop()
{
    // As if answered: FLTK's message box waits for as long as its window is shown.
    if (showingException)
        fl_message_icon()->window()->hide();
    // As Escape does: the menu's own loop waits for a choice.
    TPopupMenu::CloseShown();
    // As the window manager's close does.
    if (!terminated && mainForm != nullptr)
        mainForm->Close();
}

void TApplication::ShowException(Exception* exception)
{
    fl_message_title(title.c_str());
    showingException = true;
    fl_alert("%s", exception->Message.c_str());
    showingException = false;
}

void TApplication::HandleException(TObject* sender)
{
    auto report = [&](Exception& exception) {
        if (OnException)
            OnException(sender, &exception);
        else
            ShowException(&exception);
    };
    try {
        throw;
    } catch (Exception& exception) {
        report(exception);
    } catch (const std::exception& other) {
        Exception exception(other.what());
        report(exception);
    } catch (...) {
        Exception exception("");
        report(exception);
    }
}

void TApplication::WakeIdle()
{
    if (idleArmed)
        return;
    Fl::add_idle(IdleCallback, this);
    idleArmed = true;
}

void TApplication::IdleCallback(void* application)
{
    static_cast<TApplication*>(application)->RunIdle();
}

void TApplication::RunIdle()
{
    bool done = true;
    // Once ended, the main form's window is gone: a nested loop that has yet to return must not run
    // the handler over it.
    if (OnIdle && !terminated) {
        try {
            OnIdle(this, done);
        } catch (...) {
            HandleException(this);
        }
    }
    if (done) {
        Fl::remove_idle(IdleCallback, this);
        idleArmed = false;
        // FLTK waits for an event right after the idle callback. The handler may have closed a form
        // or ended the application, so the loop that called us must look before it waits.
        Fl::add_timeout(0.0, [](void*) {});
    }
}
