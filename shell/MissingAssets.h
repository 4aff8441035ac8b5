#pragma once
// Started in another folder than the one its sprite sheets and sounds are in, the game runs on with
// blank sprites and no sound. It says so once on stderr: which files it cannot read, the folder it
// looked in, and the folder the build makes them in, beside the program.
void ReportMissingAssets();
