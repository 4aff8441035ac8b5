/*
 * Starts the VCL application: sets its title, creates the main form and the about box, and runs
 * it. An exception of any type is shown and ends in failure, as does a normal exit with
 * TForm1::SettingsLost set.
 */
#include <cstdlib>

#include "platform/vcl/Exception.h"
#include "platform/vcl/TApplication.h"
#include "platform/win32/WinMain.h"
#include "shell/About.h"
#include "shell/Main.h"

int WinMain(HINSTANCE, HINSTANCE, char*, int)
{
    try {
        Application->Initialize();
        Application->SetTitle("Korvane NewVer.");
        Application->CreateForm(Form1);
        Application->CreateForm(AboutBox);
        Application->Run();
    } catch (Exception& exception) {
        Application->ShowException(&exception);
        return EXIT_FAILURE;
    } catch (...) {
        Exception exception("");
        Application->ShowException(&exception);
        return EXIT_FAILURE;
    }
    return TForm1::SettingsLost ? EXIT_FAILURE : EXIT_SUCCESS;
}
