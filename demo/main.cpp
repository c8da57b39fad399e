// qor-samples DIR: writes the sample program files into DIR.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "SamplePrograms.h"

// Exits with 2 on wrong usage and with 1 when the directory or a file fails; the first file that
// fails stops the rest.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: qor-samples DIR\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code error;
    // An existing directory is no error, so the samples can be written into it again.
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::cerr << "qor-samples: cannot create " << dir << ": " << error.message() << '\n';
        return 1;
    }
    for (const SampleProgram& program : MakeSamplePrograms()) {
        const std::filesystem::path path = dir / program.fileName;
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << program.hexText;
        // Closing before the check makes a failed flush count as a write failure.
        file.close();
        if (!file) {
            std::cerr << "qor-samples: cannot write " << path << '\n';
            return 1;
        }
    }
    return 0;
}
