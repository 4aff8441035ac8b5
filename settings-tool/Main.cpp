/*
 * Runs the settings dialog through the application object. Any escaping exception is shown and
 * gives a failure status, as does a save that failed at close.
 */
#include <cstdlib>

#include "platform/vcl/Exception.h"
#include "platform/vcl/TApplication.h"
#include "platform/win32/WinMain.h"
#include "settings-tool/Config.h"

int WinMain(HINSTANCE, HINSTANCE, char*, int)
{
    try {
        Application->Initialize();
        Application->SetTitle("orvikconf");
        Application->CreateForm(Config::Form1);
        Application->Run();
    } catch (Exception& exception) {
        Application->ShowException(&exception);
        return EXIT_FAILURE;
    } catch (...) {
        // An exception of unknown kind is shown with an empty message.
        Exception exception("");
        Application->ShowException(&exception);
        return EXIT_FAILURE;
    }
    return Config::TForm1::SettingsLost ? EXIT_FAILURE : EXIT_SUCCESS;
}
