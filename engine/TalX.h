#pragma once
// The graphics module: Direct3D 8 loaded at run time, the one device on the main window, and the
// texture slots holding the sprite sheets. Every caller of the device copes with a null device:
// when Direct3D or the device is missing the program runs without drawing.
#include "platform/d3d8/D3D8.h"

namespace TalX {

extern IDirect3D8* txmI8;
extern IDirect3DDevice8* txmDev8;
extern IDirect3DTexture8** TexArray;
extern int TexCount;

void txInitializeX(HWND window, bool windowMode, bool noVSync);
void txDisposeX();
bool txInitializeTexture(int count);
void txDisposeTexture();
// The caller passes a slot in 0..TexCount-1.
IDirect3DTexture8* txLoadTexture(const char* file, D3DCOLOR key, int slot);

}
