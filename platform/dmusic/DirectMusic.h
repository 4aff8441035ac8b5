#pragma once
// DirectMusic on SDL2_mixer: the performance, its audio path, the loader and wave segments, with
// the class and interface ids that COM creates them by. A segment is a decoded wave; the primary
// segment plays on the one music channel, each secondary segment on a channel of its own.
#include "platform/win32/Unknown.h"

using WCHAR = char16_t;
using MUSIC_TIME = LONG;
using REFERENCE_TIME = std::int64_t;

// Our own identifiers: they only have to be distinct from one another.
inline constexpr GUID CLSID_DirectMusicPerformance = {0x6f72766b, 0x0001, 0x4d75, {0x73, 0x69, 0x63, 0x00, 0x00, 0x00, 0x00, 0x01}};
inline constexpr GUID CLSID_DirectMusicLoader = {0x6f72766b, 0x0001, 0x4d75, {0x73, 0x69, 0x63, 0x00, 0x00, 0x00, 0x00, 0x02}};
inline constexpr GUID CLSID_DirectMusicSegment = {0x6f72766b, 0x0001, 0x4d75, {0x73, 0x69, 0x63, 0x00, 0x00, 0x00, 0x00, 0x03}};
inline constexpr GUID IID_IDirectMusicPerformance8 = {0x6f72766b, 0x0002, 0x4d75, {0x73, 0x69, 0x63, 0x00, 0x00, 0x00, 0x00, 0x01}};
inline constexpr GUID IID_IDirectMusicLoader8 = {0x6f72766b, 0x0002, 0x4d75, {0x73, 0x69, 0x63, 0x00, 0x00, 0x00, 0x00, 0x02}};
inline constexpr GUID IID_IDirectMusicSegment8 = {0x6f72766b, 0x0002, 0x4d75, {0x73, 0x69, 0x63, 0x00, 0x00, 0x00, 0x00, 0x03}};
inline constexpr GUID GUID_DirectMusicAllTypes = {0x6f72766b, 0x0003, 0x4d75, {0x73, 0x69, 0x63, 0x00, 0x00, 0x00, 0x00, 0x01}};
inline constexpr GUID GUID_PerfMasterVolume = {0x6f72766b, 0x0003, 0x4d75, {0x73, 0x69, 0x63, 0x00, 0x00, 0x00, 0x00, 0x02}};

constexpr DWORD DMUS_APATH_DYNAMIC_STEREO = 8;
constexpr DWORD DMUS_AUDIOF_ALL = 0x3F;
constexpr DWORD DMUS_SEGF_SECONDARY = 0x80;
constexpr DWORD DMUS_SEG_REPEAT_INFINITE = 0xFFFFFFFF;

// Objects the engine never creates: it passes null where they are asked for.
class IDirectMusic;
class IDirectSound;
class IDirectMusicSegmentState;
struct DMUS_AUDIOPARAMS;

class IDirectMusicSegment8 : public IUnknown {
public:
    // Decodes the wave into the format of the performance's device (pAudioPath is the performance).
    virtual HRESULT Download(IUnknown* pAudioPath) = 0;
    virtual HRESULT Unload(IUnknown* pAudioPath) = 0;
    // Only the whole segment loops: start and end 0.
    virtual HRESULT SetLoopPoints(MUSIC_TIME mtStart, MUSIC_TIME mtEnd) = 0;
    virtual HRESULT SetRepeats(DWORD dwRepeats) = 0;
};

class IDirectMusicAudioPath8 : public IUnknown {
public:
    // Hundredths of a decibel, -9600 (silent) to 0 (full); the change is immediate.
    virtual HRESULT SetVolume(LONG lVolume, DWORD dwDuration) = 0;
};

class IDirectMusicPerformance8 : public IUnknown {
public:
    // Opens the audio device; fails when none opens.
    virtual HRESULT InitAudio(IDirectMusic** ppDirectMusic, IDirectSound** ppDirectSound, HWND hWnd,
                              DWORD dwDefaultPathType, DWORD dwPChannelCount, DWORD dwFlags,
                              DMUS_AUDIOPARAMS* pParams) = 0;
    virtual HRESULT GetDefaultAudioPath(IDirectMusicAudioPath8** ppAudioPath) = 0;
    // GUID_PerfMasterVolume: a LONG in hundredths of a decibel, -20000 to +2000.
    virtual HRESULT SetGlobalParam(REFGUID rguidType, void* pParam, DWORD dwSize) = 0;
    virtual HRESULT PlaySegmentEx(IUnknown* pSource, WCHAR* pwzSegmentName, IUnknown* pTransition,
                                  DWORD dwFlags, REFERENCE_TIME i64StartTime,
                                  IDirectMusicSegmentState** ppSegmentState, IUnknown* pFrom,
                                  IUnknown* pAudioPath) = 0;
    // A null object stops the primary segment.
    virtual HRESULT StopEx(IUnknown* pObjectToStop, REFERENCE_TIME i64StopTime, DWORD dwFlags) = 0;
    // S_OK while the segment sounds, S_FALSE otherwise.
    virtual HRESULT IsPlaying(IDirectMusicSegment8* pSegment, IDirectMusicSegmentState* pSegState) = 0;
    // A null segment and state stop everything.
    virtual HRESULT Stop(IDirectMusicSegment8* pSegment, IDirectMusicSegmentState* pSegmentState,
                         MUSIC_TIME mtTime, DWORD dwFlags) = 0;
    virtual HRESULT CloseDown() = 0;
};

class IDirectMusicLoader8 : public IUnknown {
public:
    virtual HRESULT SetSearchDirectory(REFGUID rguidClass, WCHAR* pwzPath, BOOL fClear) = 0;
    // Reads a wave file, relative to the search directory, as a segment.
    virtual HRESULT LoadObjectFromFile(REFGUID rguidClassID, REFGUID iidInterfaceID, WCHAR* pwzFilePath,
                                       void** ppObject) = 0;
};
