#include "racedata/Cp932Codec.h"

#include <iconv.h>

#include <algorithm>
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
        return convertOne(in);
    }

    // Each two-byte character of pairs converted, empty where it is none, in as few calls as
    // the invalid ones allow. A CP932 character is one code point, so the output splits at the
    // UTF-8 lead bytes; a run where it does not is asked again one character at a time.
    std::vector<std::string> convertPairs(std::string_view pairs)
    {
        const std::lock_guard lock(mutex_);
        const size_t count = pairs.size() / 2;
        std::vector<std::string> out(count);
        std::string buffer(pairs.size() * 2, '\0');
        for (size_t done = 0; done < count;) {
            char* src = const_cast<char*>(pairs.data() + 2 * done);
            size_t srcLeft = 2 * (count - done);
            char* dst = buffer.data();
            size_t dstLeft = buffer.size();
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            const bool stopped = iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1);
            const size_t consumed = 2 * (count - done) - srcLeft;
            std::vector<std::string_view> chars;
            for (const char* p = buffer.data(); p < dst; p += utf8Length(static_cast<unsigned char>(*p)))
                chars.emplace_back(p, std::min<size_t>(utf8Length(static_cast<unsigned char>(*p)), size_t(dst - p)));
            const size_t converted = consumed / 2;
            if (consumed % 2 == 0 && chars.size() == converted) {
                for (size_t k = 0; k < converted; ++k)
                    out[done + k] = chars[k];
            } else {
                for (size_t k = 0; k < (consumed + 1) / 2 && done + k < count; ++k)
                    out[done + k] = convertOne(pairs.substr(2 * (done + k), 2));
            }
            done += (consumed + 1) / 2;
            if (stopped && consumed % 2 == 0)
                ++done;  // the pair at src is no character
        }
        return out;
    }

private:
    static size_t utf8Length(unsigned char lead) { return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

    std::string convertOne(std::string_view in)
    {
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

Converter& decoder()
{
    static Converter converter("UTF-8", "CP932");
    return converter;
}

}  // namespace

std::string decodeChar(std::string_view cp932)
{
    return decoder().convert(cp932);
}

std::vector<std::string> decodeRow(unsigned char lead)
{
    std::string pairs;
    for (unsigned t = FirstTrail; t <= LastTrail; ++t) {
        pairs += static_cast<char>(lead);
        pairs += static_cast<char>(t);
    }
    return decoder().convertPairs(pairs);
}

std::string encodeChar(char32_t c)
{
    static Converter encoder("CP932", "UTF-8");
    return encoder.convert(utf8Of(c));
}

}  // namespace marovel::cp932codec
