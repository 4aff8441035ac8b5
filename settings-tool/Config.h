#pragma once
// The settings dialog: window or full screen, ignoring the vertical sync, the frame rate and the
// boot check, read from ./orvik.ini when it opens and written back whenever it closes.
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TRadioGroup.h"

// The game's main window is a TForm1 as well; this one keeps to its own unit's namespace.
namespace Config {

class TForm1 : public TForm {
public:
    explicit TForm1(TComponent* Owner);
    ~TForm1() override;

    TRadioGroup* RadioGroup1;
    TButton* Button1;
    TCheckBox* CheckBox1;
    TRadioGroup* RadioGroup2;
    TCheckBox* CheckBox2;

    void RadioGroup1Click(TObject* Sender);
    void CheckBox2Click(TObject* Sender);
    void RadioGroup2Click(TObject* Sender);
    void CheckBox1Click(TObject* Sender);
    void Button1Click(TObject* Sender);

    bool WindowMode = false;
    bool NoVSync = false;
    bool Romcheck = false;
    int FPS = 0;

    // Set at close when the settings could not be saved: the program then ends with a failure status.
    static inline bool SettingsLost = false;

private:
    void BuildDesignedForm();
    void SaveSettings();
    // SaveSettings; a failure goes to stderr and is rethrown.
    void KeepSettings();
    // The frame rate matters to the game unless it waits for the vertical sync in full screen.
    void EnableFrameRate();
};

extern TForm1* Form1;

}
