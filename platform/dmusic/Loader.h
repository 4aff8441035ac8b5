#pragma once
// The loader: reads wave files under its search directory and hands them out as segments.
#include <filesystem>

#include "platform/dmusic/DirectMusic.h"

class Loader final : public IDirectMusicLoader8 {
public:
    HRESULT SetSearchDirectory(REFGUID rguidClass, WCHAR* pwzPath, BOOL fClear) override;
    HRESULT LoadObjectFromFile(REFGUID rguidClassID, REFGUID iidInterfaceID, WCHAR* pwzFilePath,
                               void** ppObject) override;

private:
    ~Loader() override = default;

    std::filesystem::path searchDirectory;
};
