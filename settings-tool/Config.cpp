#include "settings-tool/Config.h"

#include <cstdio>
#include <exception>
#include <string>

#include "platform/vcl/TApplication.h"
#include "platform/vcl/TIniFile.h"

namespace Config {

TForm1* Form1 = nullptr;

namespace {
constexpr const char* SettingsFile = "./orvik.ini";
}

TForm1::TForm1(TComponent* Owner) : TForm(Owner)
{
    BuildDesignedForm();
    const TIniFile ini(SettingsFile);
    SetTop(ini.ReadInteger("Conf", "Top", 0));
    SetLeft(ini.ReadInteger("Conf", "Left", 0));
    WindowMode = ini.ReadBool("Screen", "WindowMode", true);
    RadioGroup1->SetItemIndex(WindowMode ? 0 : 1);
    NoVSync = ini.ReadBool("Screen", "NoVSync", true);
    CheckBox2->SetChecked(NoVSync);
    FPS = ini.ReadInteger("Screen", "FPS", 1);
    RadioGroup2->SetItemIndex(FPS);
    Romcheck = ini.ReadBool("Boot", "Romcheck", true);
    CheckBox1->SetChecked(Romcheck);
    if (const std::string why = ini.ReadFailure(); !why.empty())
        std::fprintf(stderr, "orvikconf: %s could not be read (%s): the dialog shows the default settings and leaves the file as it is\n",
                     SettingsFile, why.c_str());
    // A lost display ends the dialog as a close does, but a failed save can only be told on stderr.
    Application->OnDisplayLost = [this](TObject*, const std::string&) {
        try {
            KeepSettings();
        } catch (...) {
            // Said on stderr.
        }
    };
}

TForm1::~TForm1()
{
    Application->OnDisplayLost = nullptr;
    try {
        KeepSettings();
    } catch (...) {
        // The key that failed leaves the file as it was, put back after a swap of its new file (the
        // message says when it could not). After a stop signal nobody may be there to answer the
        // box; a box already shown closes at the signal.
        SettingsLost = true;
        if (!Application->StoppedBySignal())
            Application->HandleException(this);
    }
}

void TForm1::KeepSettings()
{
    try {
        SaveSettings();
    } catch (const std::exception& failure) {
        // Each key is written on its own, so the keys before the one that failed may be saved.
        std::fprintf(stderr, "orvikconf: not all the settings were saved: %s\n", failure.what());
        throw;
    }
}

void TForm1::SaveSettings()
{
    TIniFile ini(SettingsFile);
    ini.WriteInteger("Conf", "Top", Top());
    ini.WriteInteger("Conf", "Left", Left());
    ini.WriteBool("Screen", "WindowMode", WindowMode);
    ini.WriteBool("Screen", "NoVSync", NoVSync);
    ini.WriteInteger("Screen", "FPS", FPS);
    ini.WriteBool("Boot", "Romcheck", Romcheck);
}

void TForm1::BuildDesignedForm()
{
    SetCaption("KorvaneConfig");
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetBorderIcons(0);
    SetColor(TColor::clBtnFace);
    SetFont(TFont{"ＭＳ Ｐゴシック", 12, SHIFTJIS_CHARSET});
    SetClientWidth(178);
    SetClientHeight(343);

    RadioGroup1 = new TRadioGroup(this);
    RadioGroup1->SetBounds(8, 8, 161, 65);
    RadioGroup1->SetCaption("Window モードの設定");
    RadioGroup1->AddItem("Window モード");
    RadioGroup1->AddItem("フルスクリーンモード");
    RadioGroup1->OnClick = [this](TObject* sender) { RadioGroup1Click(sender); };

    Button1 = new TButton(this);
    Button1->SetBounds(32, 312, 113, 25);
    Button1->SetCaption("OK");
    Button1->OnClick = [this](TObject* sender) { Button1Click(sender); };

    CheckBox1 = new TCheckBox(this);
    CheckBox1->SetBounds(16, 288, 153, 17);
    CheckBox1->SetCaption("ブート時のROMチェック");
    CheckBox1->OnClick = [this](TObject* sender) { CheckBox1Click(sender); };

    RadioGroup2 = new TRadioGroup(this);
    RadioGroup2->SetBounds(8, 80, 161, 89);
    RadioGroup2->SetCaption("フレームレート");
    RadioGroup2->AddItem("120フレーム/秒");
    RadioGroup2->AddItem("60フレーム/秒");
    RadioGroup2->AddItem("40フレーム/秒");
    RadioGroup2->OnClick = [this](TObject* sender) { RadioGroup2Click(sender); };

    CheckBox2 = new TCheckBox(this);
    CheckBox2->SetBounds(16, 264, 121, 17);
    CheckBox2->SetCaption("垂直同期を無視");
    CheckBox2->OnClick = [this](TObject* sender) { CheckBox2Click(sender); };
}

void TForm1::EnableFrameRate()
{
    RadioGroup2->SetEnabled(WindowMode || NoVSync);
}

void TForm1::RadioGroup1Click(TObject*)
{
    if (RadioGroup1->ItemIndex() == 0) {
        WindowMode = true;
        CheckBox2->SetEnabled(false);
    } else if (RadioGroup1->ItemIndex() == 1) {
        WindowMode = false;
        CheckBox2->SetEnabled(true);
    }
    EnableFrameRate();
}

void TForm1::CheckBox2Click(TObject*)
{
    NoVSync = CheckBox2->Checked();
    EnableFrameRate();
}

void TForm1::RadioGroup2Click(TObject*)
{
    FPS = RadioGroup2->ItemIndex();
}

void TForm1::CheckBox1Click(TObject*)
{
    Romcheck = CheckBox1->Checked();
}

void TForm1::Button1Click(TObject*)
{
    Close();
}

}
