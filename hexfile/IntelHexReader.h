#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "hexfile/MemoryImage.h"

// What makes a text no Intel HEX image of the memory, and where.
struct HexProblem {
    enum class Kind {
        NotARecord,        // the line does not start with ':'
        NotHex,            // a character that is no hex digit, or an odd number of digits
        WrongLength,       // the record's length differs from its byte count
        LineTooLong,       // longer than any record can be
        WrongChecksum,     //
        BadAddressRecord,  // an address record that does not hold two bytes
        BadStartRecord,    // a start address record that does not hold four bytes
        UnknownType,       // a record type the format does not define
        BeyondMemory,      // data at `address`, past the end of the memory
        NoEndRecord,       // `line` is the number of lines read; 0: the file is empty
    };

    Kind kind;
    std::size_t line;  // counted from 1
    std::uint32_t address = 0;
    int recordType = 0;

    std::string Describe() const;  // "line N: ..." in English
};

class HexFormatError : public std::runtime_error {
public:
    explicit HexFormatError(const HexProblem& problem)
        : std::runtime_error(problem.Describe()), m_problem(problem) {}
    const HexProblem& Problem() const { return m_problem; }

private:
    HexProblem m_problem;
};

class HexFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Addresses that more than one record names: the later record wins, as srec_cat -multiple
// does; the caller decides whether to warn.
struct HexOverlaps {
    std::size_t bytes = 0;
    std::size_t firstLine = 0;
    std::uint32_t firstAddress = 0;
};

struct HexImage {
    MemoryImage image;
    HexOverlaps overlaps;
};

// Reads an Intel HEX text piece by piece into an image of a memory of `memorySize` bytes,
// holding no more than one line of it: a file of any size is read in bounded memory and a
// file that is no image fails on its first wrong line. Data records (00), the end record
// (01), extended segment (02) and linear (04) address records; start address records (03,
// 05) are checked and ignored. Without a linear address record, a record's offsets wrap
// inside its 64 KiB segment. Everything after the end record is ignored.
class IntelHexReader {
public:
    explicit IntelHexReader(std::size_t memorySize) : m_result{MemoryImage(memorySize), {}} {}

    // Decodes the complete lines of `text`; a line may continue in the next piece. False once
    // the end record has been read. HexFormatError at the first wrong line.
    bool Feed(std::string_view text);
    // The image; HexFormatError when the end record is missing.
    HexImage Finish();

private:
    void Line(std::string_view line);
    void Data(std::uint16_t offset, const std::uint8_t* data, std::size_t count);

    HexImage m_result;
    std::string m_pending;  // the start of a line whose end has not been fed yet
    std::size_t m_lineNumber = 0;
    std::uint32_t m_base = 0;
    bool m_linear = false;
    bool m_ended = false;
};

// A whole text at once; HexFormatError.
HexImage ParseIntelHex(std::string_view text, std::size_t memorySize);
// A file, read in pieces up to the end record; HexFileError when it cannot be opened or
// read, HexFormatError when it is no image.
HexImage ReadIntelHexFile(const std::filesystem::path& path, std::size_t memorySize);
