// Golden symbols: a fixed set of texts over every version and mode, each with the record values
// and a hash of its module matrix as the encoder produced them when the table was made. Any
// change to a single module, mask, version or flag shows up here.
//
// To remake the table after a deliberate change of the symbols, run
//   QRCodeEncoder_tests --gtest_also_run_disabled_tests --gtest_filter='*PrintGoldenTable*'
// and paste its output over kGolden.

#include "Encoder.h"
#include "QRCode.h"
#include "Version.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct TGoldenCase {
    std::string Name;
    std::u16string Text;
    TQRCodeEncoding Encoding;
};

// One recorded outcome: the record's version, mask and mode, the error flag, the matrix width
// (0 without a matrix) and the FNV-1a hash of its rows.
struct TGoldenRow {
    int32_t Version;
    int32_t Mask;
    int32_t Mode;
    bool Error;
    int32_t Width;
    uint64_t Hash;
};

// ---- Texts, made deterministically ----

// A small linear congruential generator: the same texts on every platform.
class TTextRandom {
  public:
    explicit TTextRandom(uint32_t seed) : FState(seed) {}
    uint32_t Next(uint32_t bound) {
        FState = FState * 1664525U + 1013904223U;
        return (FState >> 8) % bound;
    }

  private:
    uint32_t FState;
};

std::u16string RandomText(const std::u16string& alphabet, int32_t length, uint32_t seed) {
    TTextRandom random(seed);
    std::u16string text;
    for (int32_t i = 0; i < length; ++i) {
        text.push_back(alphabet[random.Next(static_cast<uint32_t>(alphabet.size()))]);
    }
    return text;
}

const std::u16string kDigits = u"0123456789";
const std::u16string kAlphanumerics = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
// Server payload characters plus a few Latin-1 letters.
const std::u16string kLatin1 =
    u"abcdefghijklmnopqrstuvwxyz0123456789;#:.-_ \u00e4\u00f6\u00fc\u00df\u00e9";
// Needs UTF-8: the euro sign and CJK characters.
const std::u16string kWide = u"abc;\u20ac\u4e2d\u6587\u00e4";

// Bits a segment of n characters takes in mode.
int64_t SegmentBits(TMode mode, int64_t n) {
    switch (mode) {
    case TMode::qmNumeric:
        return 10 * (n / 3) + (n % 3 == 1 ? 4 : n % 3 == 2 ? 7 : 0);
    case TMode::qmAlphanumeric:
        return 11 * (n / 2) + 6 * (n % 2);
    default:
        return 8 * n;
    }
}

// The most characters of mode that version holds at level L (one segment).
int32_t Capacity(TMode mode, int32_t versionNumber) {
    const auto version = TVersion::GetVersionForNumber(versionNumber);
    TErrorCorrectionLevel level;
    level.FBits = 1;
    const int64_t dataBits = 8 * int64_t{version->GetTotalCodewords() -
                                         version->GetECBlocksForLevel(level).GetTotalECCodewords()};
    const int64_t available = dataBits - 4 - CountFieldWidth(mode, *version);
    int32_t n = 0;
    while (SegmentBits(mode, n + 1) <= available) {
        ++n;
    }
    return n;
}

std::vector<TGoldenCase> GoldenCases() {
    std::vector<TGoldenCase> cases;
    const auto add = [&cases](std::string name, std::u16string text, TQRCodeEncoding encoding) {
        cases.push_back({std::move(name), std::move(text), encoding});
    };
    const auto tag = [](const char* prefix, int32_t v) { return prefix + std::to_string(v); };

    // Each version filled to the brim in each mode, and byte mode also half-way between the
    // previous version's capacity and its own (a padded stream).
    for (int32_t v = 1; v <= 40; ++v) {
        const auto seed = static_cast<uint32_t>(v);
        add(tag("numeric-full-v", v), RandomText(kDigits, Capacity(TMode::qmNumeric, v), seed),
            TQRCodeEncoding::qrAuto);
        add(tag("alnum-full-v", v),
            RandomText(kAlphanumerics, Capacity(TMode::qmAlphanumeric, v), seed + 100),
            TQRCodeEncoding::qrAuto);
        add(tag("latin1-full-v", v), RandomText(kLatin1, Capacity(TMode::qmByte, v), seed + 200),
            TQRCodeEncoding::qrAuto);
        const int32_t previous = v == 1 ? 0 : Capacity(TMode::qmByte, v - 1);
        add(tag("latin1-half-v", v),
            RandomText(kLatin1, (previous + Capacity(TMode::qmByte, v)) / 2 + 1, seed + 300),
            TQRCodeEncoding::qrAuto);
    }
    // UTF-8 by choice (characters beyond Latin-1) and with the byte order mark.
    for (const int32_t length : {1, 9, 40, 150, 400, 900}) {
        add(tag("utf8-auto-", length), RandomText(kWide, length, 400U + length),
            TQRCodeEncoding::qrAuto);
        add(tag("utf8-nobom-", length), RandomText(kLatin1, length, 500U + length),
            TQRCodeEncoding::qrUTF8NoBOM);
        add(tag("utf8-bom-", length), RandomText(kWide, length, 600U + length),
            TQRCodeEncoding::qrUTF8BOM);
    }
    // A pair, then a lone high, a lone low and a final high surrogate.
    add("utf8-surrogates", std::u16string{u'a', 0xD83D, 0xDE00, u'b', 0xD800, u'c', 0xDC00, 0xDBFF},
        TQRCodeEncoding::qrAuto);
    add("utf8-bom-empty", u"", TQRCodeEncoding::qrUTF8BOM);
    // The model and a server-like payload as the window encodes them.
    add("model-payload", u"Modell#M1;E1;G2;F0;K;S;B;N0;", TQRCodeEncoding::qrAuto);
    add("server-payload", RandomText(u"abcdefghijklmnopqrstuvwxyz;", 150, 7U),
        TQRCodeEncoding::qrAuto);
    // Explicit encodings that drop characters they cannot write.
    add("numeric-strips", u"12a3-45 6x7\u00e48", TQRCodeEncoding::qrNumeric);
    add("alnum-strips", u"Hello World: 50% off!", TQRCodeEncoding::qrAlphanumeric);
    add("latin1-strips", u"gr\u00fc\u00dfe \u20ac und \u4e2d", TQRCodeEncoding::qrISO88591);
    add("numeric-none-left", u"abc", TQRCodeEncoding::qrNumeric);
    add("alnum-explicit", u"HELLO 123", TQRCodeEncoding::qrAlphanumeric);
    add("latin1-explicit", u"HELLO 123", TQRCodeEncoding::qrISO88591);
    // The empty text in every encoding.
    add("empty-auto", u"", TQRCodeEncoding::qrAuto);
    add("empty-numeric", u"", TQRCodeEncoding::qrNumeric);
    add("empty-alnum", u"", TQRCodeEncoding::qrAlphanumeric);
    add("empty-latin1", u"", TQRCodeEncoding::qrISO88591);
    add("empty-utf8", u"", TQRCodeEncoding::qrUTF8NoBOM);
    // One character too many for version 40, and a text far beyond any version.
    add("numeric-too-long", RandomText(kDigits, Capacity(TMode::qmNumeric, 40) + 1, 1U),
        TQRCodeEncoding::qrAuto);
    add("alnum-too-long", RandomText(kAlphanumerics, Capacity(TMode::qmAlphanumeric, 40) + 1, 2U),
        TQRCodeEncoding::qrAuto);
    add("latin1-too-long", RandomText(kLatin1, Capacity(TMode::qmByte, 40) + 1, 3U),
        TQRCodeEncoding::qrAuto);
    add("far-too-long", RandomText(kDigits, 20000, 4U), TQRCodeEncoding::qrAuto);
    return cases;
}

// ---- Outcome ----

uint64_t MatrixHash(const TByteMatrix& matrix) {
    uint64_t hash = 14695981039346656037ULL;
    for (const auto& row : matrix.GetArray()) {
        for (const uint8_t cell : row) {
            hash = (hash ^ cell) * 1099511628211ULL;
        }
    }
    return hash;
}

TGoldenRow Encode(const TGoldenCase& c) {
    TErrorCorrectionLevel level;
    level.FBits = 1;
    TEncoder encoder;
    TQRCode record;
    encoder.EncodeText(c.Text, c.Encoding, level, record);
    const TByteMatrix* matrix = record.Matrix();
    return {record.Version(),
            record.MaskPattern(),
            static_cast<int32_t>(record.Mode()),
            encoder.EncoderError(),
            matrix == nullptr ? 0 : matrix->Width(),
            matrix == nullptr ? 0 : MatrixHash(*matrix)};
}

// clang-format off
// version, mask, mode, error, width, hash; one row per case of GoldenCases, in order.
const std::vector<TGoldenRow> kGolden = {
    { 1,  3, 1, false,  21, 0x4B08980CF33EC949ULL}, // numeric-full-v1
    { 1,  3, 2, false,  21, 0x8AF03762633F8E9DULL}, // alnum-full-v1
    { 1,  0, 4, false,  21, 0x2C2582C000F76101ULL}, // latin1-full-v1
    { 1,  2, 4, false,  21, 0xC35251EE6D3D3237ULL}, // latin1-half-v1
    { 2,  3, 1, false,  25, 0x7ABE5ED1530E3FD3ULL}, // numeric-full-v2
    { 2,  2, 2, false,  25, 0xAFFF0DEDA926A3CBULL}, // alnum-full-v2
    { 2,  7, 4, false,  25, 0x609132C9258DF417ULL}, // latin1-full-v2
    { 2,  3, 4, false,  25, 0x3BE4747C280663D1ULL}, // latin1-half-v2
    { 3,  0, 1, false,  29, 0x2792021F2BFE0FA1ULL}, // numeric-full-v3
    { 3,  2, 2, false,  29, 0x01FCB56E6376273EULL}, // alnum-full-v3
    { 3,  6, 4, false,  29, 0x621F55531B51D42DULL}, // latin1-full-v3
    { 3,  2, 4, false,  29, 0xCAD1C24914357778ULL}, // latin1-half-v3
    { 4,  3, 1, false,  33, 0x9CCB35209D575A60ULL}, // numeric-full-v4
    { 4,  3, 2, false,  33, 0x2B458EC6BC0C7228ULL}, // alnum-full-v4
    { 4,  2, 4, false,  33, 0xECAFF914D01E4F72ULL}, // latin1-full-v4
    { 4,  3, 4, false,  33, 0x51C30E5B4E5DD572ULL}, // latin1-half-v4
    { 5,  3, 1, false,  37, 0x0110DEE087289DEFULL}, // numeric-full-v5
    { 5,  7, 2, false,  37, 0x8638A27445DD33F3ULL}, // alnum-full-v5
    { 5,  2, 4, false,  37, 0x0EC9C6E5C7D9AF8FULL}, // latin1-full-v5
    { 5,  2, 4, false,  37, 0x90ED7191B0736A73ULL}, // latin1-half-v5
    { 6,  2, 1, false,  41, 0x8A708834C3BCEF66ULL}, // numeric-full-v6
    { 6,  3, 2, false,  41, 0x0B14E7C15FBEEE85ULL}, // alnum-full-v6
    { 6,  2, 4, false,  41, 0x4CEACD600E1EBEF2ULL}, // latin1-full-v6
    { 6,  2, 4, false,  41, 0x12CE7B0C87D97E9AULL}, // latin1-half-v6
    { 7,  2, 1, false,  45, 0x858D4715B92A5C33ULL}, // numeric-full-v7
    { 7,  3, 2, false,  45, 0x87EA1436C0602781ULL}, // alnum-full-v7
    { 7,  2, 4, false,  45, 0xB500BAF56807693BULL}, // latin1-full-v7
    { 7,  2, 4, false,  45, 0x22326274464E9D71ULL}, // latin1-half-v7
    { 8,  6, 1, false,  49, 0x958BDCF0BF21F8ADULL}, // numeric-full-v8
    { 8,  4, 2, false,  49, 0x4898E8CB05ADBBD3ULL}, // alnum-full-v8
    { 8,  2, 4, false,  49, 0xE696DEE78A1ED565ULL}, // latin1-full-v8
    { 8,  2, 4, false,  49, 0x73AF933C2E2A69E7ULL}, // latin1-half-v8
    { 9,  2, 1, false,  53, 0x26C20DFFC569DEC3ULL}, // numeric-full-v9
    { 9,  3, 2, false,  53, 0xA8388F9978FDA566ULL}, // alnum-full-v9
    { 9,  2, 4, false,  53, 0xC405F49E88470B55ULL}, // latin1-full-v9
    { 9,  2, 4, false,  53, 0x5395E69041985675ULL}, // latin1-half-v9
    {10,  1, 1, false,  57, 0xA77907C854B8B90AULL}, // numeric-full-v10
    {10,  1, 2, false,  57, 0xE2FA2A966F555580ULL}, // alnum-full-v10
    {10,  2, 4, false,  57, 0x96E4E31599E5D2E5ULL}, // latin1-full-v10
    {10,  2, 4, false,  57, 0xB0C50B7116324EC7ULL}, // latin1-half-v10
    {11,  3, 1, false,  61, 0xD45F7FCE5E771D3DULL}, // numeric-full-v11
    {11,  2, 2, false,  61, 0x6B0CA32355154113ULL}, // alnum-full-v11
    {11,  2, 4, false,  61, 0xA5367FE16E22039BULL}, // latin1-full-v11
    {11,  2, 4, false,  61, 0xA226DC92C798FDEDULL}, // latin1-half-v11
    {12,  4, 1, false,  65, 0x3A4ACFB2523ABE9DULL}, // numeric-full-v12
    {12,  7, 2, false,  65, 0x748536811D208A42ULL}, // alnum-full-v12
    {12,  2, 4, false,  65, 0x113A457F9ABAB84DULL}, // latin1-full-v12
    {12,  2, 4, false,  65, 0x63319B821A1EBD3FULL}, // latin1-half-v12
    {13,  7, 1, false,  69, 0x21D18C214FD0F5BFULL}, // numeric-full-v13
    {13,  6, 2, false,  69, 0x0483233791689983ULL}, // alnum-full-v13
    {13,  2, 4, false,  69, 0x40CDD83DF34F55DBULL}, // latin1-full-v13
    {13,  2, 4, false,  69, 0x94E2F72927B63403ULL}, // latin1-half-v13
    {14,  3, 1, false,  73, 0x314CB74F9462F185ULL}, // numeric-full-v14
    {14,  3, 2, false,  73, 0xBBA914B32011C29FULL}, // alnum-full-v14
    {14,  2, 4, false,  73, 0x1E36FC9D2A139297ULL}, // latin1-full-v14
    {14,  2, 4, false,  73, 0x173A9E5CC2E0D8B9ULL}, // latin1-half-v14
    {15,  6, 1, false,  77, 0x1C2F8CBE0BB176D4ULL}, // numeric-full-v15
    {15,  1, 2, false,  77, 0x4FA31C7F1E3BA9EEULL}, // alnum-full-v15
    {15,  2, 4, false,  77, 0xF13E9079249B76D7ULL}, // latin1-full-v15
    {15,  2, 4, false,  77, 0x658DACD32282C52BULL}, // latin1-half-v15
    {16,  1, 1, false,  81, 0xF9256C186A4CF8A0ULL}, // numeric-full-v16
    {16,  6, 2, false,  81, 0xF648C9A97A96454CULL}, // alnum-full-v16
    {16,  2, 4, false,  81, 0xFEE39E0EAA2FC216ULL}, // latin1-full-v16
    {16,  2, 4, false,  81, 0x37805FAFB1368276ULL}, // latin1-half-v16
    {17,  2, 1, false,  85, 0x89EC83DFFDB9B6ABULL}, // numeric-full-v17
    {17,  0, 2, false,  85, 0x8191844CD2A80D6FULL}, // alnum-full-v17
    {17,  2, 4, false,  85, 0xDD7645DCBDA8B6FBULL}, // latin1-full-v17
    {17,  2, 4, false,  85, 0xBC18FBCAAE02005FULL}, // latin1-half-v17
    {18,  2, 1, false,  89, 0xBDC41A1CE24A2D75ULL}, // numeric-full-v18
    {18,  4, 2, false,  89, 0x5E0B63DCACA19E54ULL}, // alnum-full-v18
    {18,  2, 4, false,  89, 0x6E2E5F190FD02D55ULL}, // latin1-full-v18
    {18,  2, 4, false,  89, 0xD559A399EC07CEA1ULL}, // latin1-half-v18
    {19,  1, 1, false,  93, 0xC97EEEE6DD76E08AULL}, // numeric-full-v19
    {19,  2, 2, false,  93, 0xCFEEA10E421E2373ULL}, // alnum-full-v19
    {19,  2, 4, false,  93, 0xF39A755F6D3A5FA5ULL}, // latin1-full-v19
    {19,  2, 4, false,  93, 0x3210B93E25C394A3ULL}, // latin1-half-v19
    {20,  7, 1, false,  97, 0xC05E51159928DE5FULL}, // numeric-full-v20
    {20,  2, 2, false,  97, 0x6808AC30CDE17DA1ULL}, // alnum-full-v20
    {20,  2, 4, false,  97, 0xF04550B497055DE1ULL}, // latin1-full-v20
    {20,  2, 4, false,  97, 0x98A7DB9557FF0CB1ULL}, // latin1-half-v20
    {21,  5, 1, false, 101, 0x26018D03947053B4ULL}, // numeric-full-v21
    {21,  4, 2, false, 101, 0x3D06C19975544AD9ULL}, // alnum-full-v21
    {21,  2, 4, false, 101, 0x951A8082B0970B17ULL}, // latin1-full-v21
    {21,  2, 4, false, 101, 0xFC2B1DAEE4969673ULL}, // latin1-half-v21
    {22,  0, 1, false, 105, 0xEB5F76F64A6E177BULL}, // numeric-full-v22
    {22,  2, 2, false, 105, 0x6A3300E55AEB04BDULL}, // alnum-full-v22
    {22,  2, 4, false, 105, 0xA06DA701607996F3ULL}, // latin1-full-v22
    {22,  2, 4, false, 105, 0x1A4DA608E6E14EB3ULL}, // latin1-half-v22
    {23,  2, 1, false, 109, 0x30F70425BDAAB91BULL}, // numeric-full-v23
    {23,  4, 2, false, 109, 0xF3087308EDE6C0B7ULL}, // alnum-full-v23
    {23,  2, 4, false, 109, 0x43E367E3C179335DULL}, // latin1-full-v23
    {23,  2, 4, false, 109, 0x9AD2F0651D6373E7ULL}, // latin1-half-v23
    {24,  4, 1, false, 113, 0x03DFD3D85BBA71ABULL}, // numeric-full-v24
    {24,  3, 2, false, 113, 0xDC0C285EF725D66DULL}, // alnum-full-v24
    {24,  2, 4, false, 113, 0xC60445A580B6B211ULL}, // latin1-full-v24
    {24,  2, 4, false, 113, 0x5C3452A3B6170D4DULL}, // latin1-half-v24
    {25,  2, 1, false, 117, 0xE76B36ED88DF0BF3ULL}, // numeric-full-v25
    {25,  2, 2, false, 117, 0xBF1EEB4FE2AE2EBBULL}, // alnum-full-v25
    {25,  2, 4, false, 117, 0x1779E4E0DC0FCB07ULL}, // latin1-full-v25
    {25,  2, 4, false, 117, 0x08E42659D744B72FULL}, // latin1-half-v25
    {26,  7, 1, false, 121, 0xF193B0A1D93350C3ULL}, // numeric-full-v26
    {26,  0, 2, false, 121, 0xD34621032B1256F3ULL}, // alnum-full-v26
    {26,  2, 4, false, 121, 0x72372FA1FAB1B559ULL}, // latin1-full-v26
    {26,  2, 4, false, 121, 0x522389E73D206B21ULL}, // latin1-half-v26
    {27,  2, 1, false, 125, 0x4A2D4F6A4B59D739ULL}, // numeric-full-v27
    {27,  7, 2, false, 125, 0xE0985D45AFE561B1ULL}, // alnum-full-v27
    {27,  2, 4, false, 125, 0xE8F381310F082149ULL}, // latin1-full-v27
    {27,  2, 4, false, 125, 0xF8DA46C850F762DBULL}, // latin1-half-v27
    {28,  2, 1, false, 129, 0x1DE437DC4236D4F6ULL}, // numeric-full-v28
    {28,  1, 2, false, 129, 0xBC526A6D1974A356ULL}, // alnum-full-v28
    {28,  2, 4, false, 129, 0x951EC0E142EB4100ULL}, // latin1-full-v28
    {28,  2, 4, false, 129, 0xD27DEDDE2E6CE96EULL}, // latin1-half-v28
    {29,  4, 1, false, 133, 0xB378DCA19EC97392ULL}, // numeric-full-v29
    {29,  1, 2, false, 133, 0xAE20A651BAAA2226ULL}, // alnum-full-v29
    {29,  2, 4, false, 133, 0x16996B484FDA7A1FULL}, // latin1-full-v29
    {29,  2, 4, false, 133, 0x2015774EA6653631ULL}, // latin1-half-v29
    {30,  4, 1, false, 137, 0xCC6486FFFFC30B02ULL}, // numeric-full-v30
    {30,  0, 2, false, 137, 0xBCE448E5C0879AFBULL}, // alnum-full-v30
    {30,  2, 4, false, 137, 0x7C79A3C74EB32D3BULL}, // latin1-full-v30
    {30,  2, 4, false, 137, 0x3571301387A307EDULL}, // latin1-half-v30
    {31,  4, 1, false, 141, 0x1E83B942BA2723B9ULL}, // numeric-full-v31
    {31,  4, 2, false, 141, 0xB59E0D741C895255ULL}, // alnum-full-v31
    {31,  2, 4, false, 141, 0x2251DACD986715E8ULL}, // latin1-full-v31
    {31,  2, 4, false, 141, 0xFEB14450815AA68EULL}, // latin1-half-v31
    {32,  4, 1, false, 145, 0x350EE1FCC0198048ULL}, // numeric-full-v32
    {32,  2, 2, false, 145, 0x88F55EAE1CBB50BAULL}, // alnum-full-v32
    {32,  2, 4, false, 145, 0xD9FB01E8CA36EB06ULL}, // latin1-full-v32
    {32,  2, 4, false, 145, 0x759DC98AF6D131F2ULL}, // latin1-half-v32
    {33,  2, 1, false, 149, 0x878D4E024C2A698AULL}, // numeric-full-v33
    {33,  4, 2, false, 149, 0xF4C688F8ACE81406ULL}, // alnum-full-v33
    {33,  2, 4, false, 149, 0xEA3F75E4ADB9ABE0ULL}, // latin1-full-v33
    {33,  2, 4, false, 149, 0x9E7FA8B565FE0196ULL}, // latin1-half-v33
    {34,  4, 1, false, 153, 0x09AC89D1B0032A4AULL}, // numeric-full-v34
    {34,  5, 2, false, 153, 0x77DF213B3D27AB0DULL}, // alnum-full-v34
    {34,  2, 4, false, 153, 0x32B3C6786368ACEFULL}, // latin1-full-v34
    {34,  2, 4, false, 153, 0xEDC7966CF6185037ULL}, // latin1-half-v34
    {35,  2, 1, false, 157, 0x10616B5DAFD161D1ULL}, // numeric-full-v35
    {35,  2, 2, false, 157, 0x2C97F2F985AED261ULL}, // alnum-full-v35
    {35,  2, 4, false, 157, 0x9054C8960D85611DULL}, // latin1-full-v35
    {35,  2, 4, false, 157, 0x8F85600CD85492F9ULL}, // latin1-half-v35
    {36,  2, 1, false, 161, 0x55F01E72127F0B1FULL}, // numeric-full-v36
    {36,  1, 2, false, 161, 0x4026FDFB8BC4C298ULL}, // alnum-full-v36
    {36,  2, 4, false, 161, 0x7E3FD3EFB7302A71ULL}, // latin1-full-v36
    {36,  2, 4, false, 161, 0xC7134063580E62C7ULL}, // latin1-half-v36
    {37,  4, 1, false, 165, 0xE82EE620DF96376BULL}, // numeric-full-v37
    {37,  0, 2, false, 165, 0x7C150521E1ACEC8FULL}, // alnum-full-v37
    {37,  2, 4, false, 165, 0x6421EE7F862ADA37ULL}, // latin1-full-v37
    {37,  2, 4, false, 165, 0x4708B808FECB9B0BULL}, // latin1-half-v37
    {38,  1, 1, false, 169, 0xAAEFD68273D78F76ULL}, // numeric-full-v38
    {38,  3, 2, false, 169, 0xD4A013EB174E1C9FULL}, // alnum-full-v38
    {38,  2, 4, false, 169, 0xBBE928966248969DULL}, // latin1-full-v38
    {38,  2, 4, false, 169, 0x7E1840918FD68FA1ULL}, // latin1-half-v38
    {39,  3, 1, false, 173, 0xE9D9AB7C311A30ECULL}, // numeric-full-v39
    {39,  4, 2, false, 173, 0xC60A37FC9AD4CAFFULL}, // alnum-full-v39
    {39,  2, 4, false, 173, 0x7A77E2398EAE38A3ULL}, // latin1-full-v39
    {39,  2, 4, false, 173, 0x44CC6E6E770CCCC1ULL}, // latin1-half-v39
    {40,  7, 1, false, 177, 0x28894DFF991040E5ULL}, // numeric-full-v40
    {40,  5, 2, false, 177, 0x010986B5260F1871ULL}, // alnum-full-v40
    {40,  2, 4, false, 177, 0x478AFD9D0077448DULL}, // latin1-full-v40
    {40,  2, 4, false, 177, 0x3965DBE5CCE3F395ULL}, // latin1-half-v40
    { 1,  0, 4, false,  21, 0x1E414183ACD0D17FULL}, // utf8-auto-1
    { 1,  3, 4, false,  21, 0x8B9B4E7495CC4385ULL}, // utf8-nobom-1
    { 1,  3, 4, false,  21, 0x38375F87808638E7ULL}, // utf8-bom-1
    { 1,  3, 4, false,  21, 0xACAEED3DFC7C503BULL}, // utf8-auto-9
    { 1,  7, 4, false,  21, 0xBB623D43D89773D1ULL}, // utf8-nobom-9
    { 1,  0, 4, false,  21, 0x4274D982F067F6CFULL}, // utf8-bom-9
    { 4,  6, 4, false,  33, 0x59219EDB0A026944ULL}, // utf8-auto-40
    { 3,  2, 4, false,  29, 0x9411BCBA2ACE0208ULL}, // utf8-nobom-40
    { 5,  2, 4, false,  37, 0x95F0CE70073B3B9BULL}, // utf8-bom-40
    {11,  2, 4, false,  61, 0x6D909170D8D7B23FULL}, // utf8-auto-150
    { 8,  3, 4, false,  49, 0xE73B603570A82F05ULL}, // utf8-nobom-150
    {11,  2, 4, false,  61, 0xD58875213058C035ULL}, // utf8-bom-150
    {20,  2, 4, false,  97, 0x9F2028701DEC0EC1ULL}, // utf8-auto-400
    {14,  2, 4, false,  73, 0x5779297971EB8459ULL}, // utf8-nobom-400
    {19,  2, 4, false,  93, 0x2A06B3DD3BC7C7A1ULL}, // utf8-bom-400
    {30,  2, 4, false, 137, 0xDE5E7C04214C2F55ULL}, // utf8-auto-900
    {23,  2, 4, false, 109, 0xA7D90A7AF07B1A57ULL}, // utf8-nobom-900
    {30,  2, 4, false, 137, 0x99CF89962B284D23ULL}, // utf8-bom-900
    { 1,  0, 4, false,  21, 0x52FCE880738B4AA9ULL}, // utf8-surrogates
    { 1,  0, 4, false,  21, 0x60D17B5ED81CE757ULL}, // utf8-bom-empty
    { 2,  3, 4, false,  25, 0x8DC494FEB4A36DC1ULL}, // model-payload
    { 7,  2, 4, false,  45, 0x14FC887BEEB4559FULL}, // server-payload
    { 1,  3, 1, false,  21, 0x324CD0E8E11420BFULL}, // numeric-strips
    { 1,  7, 2, false,  21, 0xD74EB4C5866C237DULL}, // alnum-strips
    { 1,  4, 4, false,  21, 0x6731B4E64A46220FULL}, // latin1-strips
    { 1,  0, 1, false,  21, 0xE43858BFD31A2001ULL}, // numeric-none-left
    { 1,  3, 2, false,  21, 0x4F9647F9AAD672ABULL}, // alnum-explicit
    { 1,  2, 4, false,  21, 0xE258719259BD2873ULL}, // latin1-explicit
    { 1,  0, 4, false,  21, 0x64127D929F7CEED1ULL}, // empty-auto
    { 1,  0, 1, false,  21, 0xE43858BFD31A2001ULL}, // empty-numeric
    { 1,  7, 2, false,  21, 0x22EA68720DCC9AC7ULL}, // empty-alnum
    { 1,  0, 4, false,  21, 0x64127D929F7CEED1ULL}, // empty-latin1
    { 1,  0, 4, false,  21, 0x64127D929F7CEED1ULL}, // empty-utf8
    {-1, -1, 0, true ,   0, 0x0000000000000000ULL}, // numeric-too-long
    {-1, -1, 0, true ,   0, 0x0000000000000000ULL}, // alnum-too-long
    {-1, -1, 0, true ,   0, 0x0000000000000000ULL}, // latin1-too-long
    {-1, -1, 0, true ,   0, 0x0000000000000000ULL}, // far-too-long
};
// clang-format on

} // namespace

TEST(GoldenTest, CasesCoverEveryVersionAndMode) {
    const auto cases = GoldenCases();
    ASSERT_EQ(cases.size(), kGolden.size());
    std::vector<bool> seenVersion(41, false);
    std::vector<bool> seenMode(10, false);
    for (const TGoldenRow& row : kGolden) {
        if (!row.Error) {
            seenVersion[static_cast<std::size_t>(row.Version)] = true;
            seenMode[static_cast<std::size_t>(row.Mode)] = true;
        }
    }
    for (int32_t v = 1; v <= 40; ++v) {
        EXPECT_TRUE(seenVersion[static_cast<std::size_t>(v)]) << "version " << v;
    }
    for (const TMode mode : {TMode::qmNumeric, TMode::qmAlphanumeric, TMode::qmByte}) {
        EXPECT_TRUE(seenMode[static_cast<std::size_t>(mode)]) << static_cast<int>(mode);
    }
}

TEST(GoldenTest, SymbolsMatchTheRecordedTable) {
    const auto cases = GoldenCases();
    ASSERT_EQ(cases.size(), kGolden.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const TGoldenRow got = Encode(cases[i]);
        const TGoldenRow& want = kGolden[i];
        SCOPED_TRACE(cases[i].Name);
        EXPECT_EQ(got.Version, want.Version);
        EXPECT_EQ(got.Mask, want.Mask);
        EXPECT_EQ(got.Mode, want.Mode);
        EXPECT_EQ(got.Error, want.Error);
        EXPECT_EQ(got.Width, want.Width);
        EXPECT_EQ(got.Hash, want.Hash);
    }
}

// The facade and EncodeToModules show the same matrix as the record, quiet zone around it.
TEST(GoldenTest, FacadeShowsTheRecordedMatrix) {
    const auto cases = GoldenCases();
    for (std::size_t i = 0; i < cases.size(); i += 7) {
        const TGoldenCase& c = cases[i];
        SCOPED_TRACE(c.Name);
        TQRCodeSymbol symbol;
        symbol.SetEncoding(c.Encoding);
        symbol.SetData(c.Text);
        symbol.SetQuietZone(3);
        const int32_t width = kGolden[i].Width;
        ASSERT_EQ(symbol.Rows(), width + 6);
        ASSERT_EQ(symbol.Columns(), width + 6);
        T2DBooleanArray modules;
        EncodeToModules(c.Text, c.Encoding, modules);
        ASSERT_EQ(modules.size(), static_cast<std::size_t>(width));
        // Hash the facade's modules row by row, as the record's rows are hashed.
        uint64_t hash = 14695981039346656037ULL;
        for (int32_t y = 0; y < width; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const bool dark = symbol.IsBlack(y + 3, x + 3);
                ASSERT_EQ(dark,
                          modules[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] != 0);
                hash = (hash ^ (dark ? 1U : 0U)) * 1099511628211ULL;
            }
        }
        if (width > 0) {
            EXPECT_EQ(hash, kGolden[i].Hash);
        }
    }
}

TEST(GoldenTest, DISABLED_PrintGoldenTable) {
    for (const TGoldenCase& c : GoldenCases()) {
        const TGoldenRow row = Encode(c);
        std::printf("    {%2d, %2d, %d, %-5s, %3d, 0x%016llXULL}, // %s\n", row.Version, row.Mask,
                    row.Mode, row.Error ? "true" : "false", row.Width,
                    static_cast<unsigned long long>(row.Hash), c.Name.c_str());
    }
}
