/*
 * Times building the flat-rate and pay-per-file download catalogues from generated CRLF
 * configuration text. Each benchmark builds its text once, outside the timed loop. Each iteration
 * then parses the bytes with IniFile::fromBytes and passes them to the catalogue builder, so
 * parsing and building are timed together.
 */
#include "download/Catalogue.h"
#include "index/IniFile.h"

#include <benchmark/benchmark.h>

#include <string>

// Building the download catalogues from a 500-line configuration, from its bytes (the window
// does this once per download run; the target is under 1 ms).

namespace {

std::string flatRateConfig()
{
    std::string text = "[INFO]\r\nVERSION=3\r\n[SITE_DATA]\r\nURL=127.0.0.1:8080/zyp\r\nTYPE=/uq3\r\n"
                       "COURSE_A=m2\r\nCOURSE_B=m3\r\nCOURSE_C=m4\r\n";
    const char* kinds[] = {"hb", "hz", "jb", "kd", "ib", "mb"};
    int lines = 8;
    for (const char* section : {"NEW_A", "SYUTUBA+KYOUSOUBA", "SYUTUBA+KYOUSOUBA2", "YODDS"}) {
        text += std::string("[") + section + "]\r\nTYPE=abc\r\n";
        lines += 2;
        for (int i = 0; i < 120; ++i, ++lines) {
            // Builds a six-digit day with the month zero-padded: i=0 gives "090110", i=10 gives
            // "091110" (i%12 is 10, so no pad).
            const std::string day = "09" + std::string(i % 12 < 9 ? "0" : "") + std::to_string(i % 12 + 1) + "1" + std::to_string(i % 10);
            // Cycles the six kinds, giving 120 FILE lines in each of the four sections.
            text += "FILE=" + day + "/uq3_" + kinds[i % 6] + day + ".lzh\r\n";
        }
    }
    benchmark::DoNotOptimize(lines);  // 498 lines
    return text;
}

std::string payPerFileConfig()
{
    std::string text = "[SITE_AUTH]\r\nURLB=127.0.0.1/a\r\nURLN=127.0.0.1/n\r\n[SITE_DATA_GUEST]\r\nURLB=127.0.0.1/g\r\n"
                       "URLN=127.0.0.1/gn\r\n[SITE_DATA_MEMBER]\r\nURLB=127.0.0.1/m\r\nURLN=127.0.0.1/mn\r\n";
    // Three sections of four header lines and 160 FILE lines each, plus the nine opening lines,
    // make 501 lines.
    for (const char* section : {"SYUTSUBA+KYOUSOUBA_ALL", "SUNDBL_SYUTSUBA+KYOUSOUBA", "OZZ"}) {
        text += std::string("[") + section + "]\r\nPATHB=/g/,/m/\r\nPATHN=/gn/,/mn/\r\nPRICE=100,80\r\n";
        for (int i = 0; i < 160; ++i)
            text += "FILE=hb09" + std::to_string(1000 + i) + ".lzh\r\n";
    }
    return text;
}

void BM_FlatRateCatalogueAllSections(benchmark::State& state)
{
    const std::string text = flatRateConfig();
    marovel::FlatRateOptions o{0, false, 1, "/data/", {2009, 8}, {}};
    for (auto _ : state) {
        const auto cat = marovel::buildFlatRateCatalogue(marovel::IniFile::fromBytes(text), o);
        // Passing the entries' data pointer keeps the built catalogue from being optimised away.
        benchmark::DoNotOptimize(cat.entries.data());
    }
}
BENCHMARK(BM_FlatRateCatalogueAllSections)->Unit(benchmark::kMicrosecond);

void BM_PayPerFileCatalogue(benchmark::State& state)
{
    const std::string text = payPerFileConfig();
    for (auto _ : state) {
        const auto cat = marovel::buildPayPerFileCatalogue(marovel::IniFile::fromBytes(text), "BIGLOBE", true);
        // The result is used through ->, unlike the flat-rate catalogue.
        benchmark::DoNotOptimize(cat->entries.data());
    }
}
BENCHMARK(BM_PayPerFileCatalogue)->Unit(benchmark::kMicrosecond);

}  // namespace
