// Cost of one full sprite batch: 4096 quads put and drawn in one flush into a real GL window, timed
// by the wall clock (a software renderer draws in threads of its own), and quads drawn per second.
#include "bench/support/CannotRun.h"
#include "engine/TalSprite.h"
#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3DX8.h"
#include "platform/win32/WindowHandles.h"
#include "platform/win32/XDisplay.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <GL/gl.h>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

constexpr int Quads = 4096;

// A 256 × 256 24-bit sheet of stripes, written beside the benchmark.
void WriteSheet(const char* name)
{
    const int side = 256;
    // The file is 54 header bytes then 256 × 256 × 3 = 196608 pixel bytes, 196662 in all; rows
    // need no padding since 768 bytes is a multiple of four.
    std::vector<unsigned char> file(54 + side * side * 3, 0);
    const auto put32 = [&file](std::size_t at, unsigned value) {
        for (int i = 0; i < 4; ++i)
            file[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<unsigned>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, side);
    put32(22, side);
    file[26] = 1;
    file[28] = 24;
    // Each pixel byte is its offset times seven cut to eight bits: byte 54 holds 378 mod 256 =
    // 122.
    for (std::size_t i = 54; i < file.size(); ++i)
        file[i] = static_cast<unsigned char>(i * 7);
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                 static_cast<std::streamsize>(file.size()));
}

void PutAndRender(benchmark::State& state)
{
    if (SharedDisplay() == nullptr) {
        // CannotRun marks the row as skipped and makes the program end with status 1.
        CannotRun(state, "no X display to open: run it on a desktop, or under xvfb-run -a");
        return;
    }
    Fl_Window form(640, 480, "SpriteBench");
    form.end();
    form.show();
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.Windowed = TRUE;
    IDirect3DDevice8* device = nullptr;
    if (d3d->CreateDevice(0, D3DDEVTYPE_HAL, HandleOfWindow(form), D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters,
                          &device) != D3D_OK) {
        d3d->Release();
        CannotRun(state, "no OpenGL device on this display");
        return;
    }
    WriteSheet("SpriteBenchSheet.bmp");
    IDirect3DTexture8* sheet = nullptr;
    D3DXCreateTextureFromFileExA(device, "SpriteBenchSheet.bmp", 0, 0, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                 D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0xFF00FF00, nullptr, nullptr, &sheet);
    // Only the loaded texture is used from here on, so the file is removed at once.
    std::remove("SpriteBenchSheet.bmp");

    TalSprite sprite(200, Quads * 6, 0.0);
    sprite.SetRenderState(device);
    // Cell i takes the 16 × 16 square at column i % 16, row i / 16: cell 199 starts at (112, 192),
    // inside the 256-pixel sheet.
    for (int i = 0; i < 200; ++i)
        sprite.SetCell(i, sheet, 256, (i % 16) * 16, (i / 16) * 16, 16, 16);
    for (auto _ : state) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        device->BeginScene();
        // Quad q draws cell q % 200 at ((q × 37) % 640, (q × 91) % 480): quad 10 lands at (370,
        // 430).
        for (int q = 0; q < Quads; ++q)
            sprite.PutCell(q % 200, static_cast<float>((q * 37) % 640), static_cast<float>((q * 91) % 480), 1.0f,
                           2.0f, 0xFFFFFFFF);
        sprite.Render(device, sheet);
        // Zeroed after each flush so these static counts never carry from one iteration into the
        // next.
        TalSprite::VertexCount = 0;
        TalSprite::PrimitiveCount = 0;
        device->EndScene();
        // Wait for the picture so that the time is the drawing's, not only the submission's.
        glFinish();
    }
    state.SetLabel("a frame of 4096 sprite quads of 32x32 pixels, put and drawn in one flush");
    // kIsRate divides by the measured time, here wall time: 30 iterations in 0.6 s give 30 × 4096
    // / 0.6 = 204800 quads a second.
    state.counters["quads_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * Quads), benchmark::Counter::kIsRate);
    // The sheet is released only when the load above set it.
    if (sheet != nullptr)
        sheet->Release();
    device->Release();
    d3d->Release();
}

}

BENCHMARK(PutAndRender)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // Ends with status 1 when a run was skipped for want of a display or device.
    return RunBenchmarks(argc, argv);
}
