#pragma once
// The About box: the product, its version and edition, and the maker, with an OK button.
#include "platform/vcl/TButton.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TImage.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"

class TAboutBox : public TForm {
public:
    explicit TAboutBox(TComponent* Owner);

    TPanel* Panel1;
    TImage* ProgramIcon;
    TLabel* ProductName;
    TLabel* Version;
    TLabel* Version2;
    TLabel* Copyright;
    TButton* OKButton;
};

extern TAboutBox* AboutBox;
