#include "racedata/Cp932Codec.h"

#include <iconv.h>

#include <mutex>
#include <stdexcept>

namespace marovel::cp932codec {
namespace {

// "CP932", never "SHIFT_JIS": that one turns 0x5C into ¥ and lacks the NEC rows.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv cannot convert between CP932 and UTF-8");
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // The whole input converted, or nothing.
    std::string convert(std::string_view in)
    {
        const std::lock_guard lock(mutex_);
        char buffer[8];
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) || srcLeft != 0)
            return {};
        return std::string(buffer, dst);
    }

private:
    iconv_t cd_;
    std::mutex mutex_;
};

std::string utf8Of(char32_t c)
{
    if (c < 0x80)
        return std::string(1, char(c));
    if (c < 0x800)
        return {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
    return {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
}

}  // namespace

std::string decodeChar(std::string_view cp932)
{
    static Converter decoder("UTF-8", "CP932");
    return decoder.convert(cp932);
}

std::string encodeChar(char32_t c)
{
    static Converter encoder("CP932", "UTF-8");
    return encoder.convert(utf8Of(c));
}

}  // namespace marovel::cp932codec
