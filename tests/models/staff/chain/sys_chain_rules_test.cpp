/*
 * Checks the field rules for a chain record with tables of input and expected outcome. The text
 * and URL rules return an optional error key, where no value means accepted, while the number
 * parsers return the parsed value, where no value means refused. The URL test covers some of the
 * same hosts as the deny list, because a refused host has to surface there as a private or an
 * invalid URL. The tests share no state beyond two small string helpers, so they can run in any
 * order.
 */
#include "models/staff/chain/sys_chain_rules.h"

#include <gtest/gtest.h>

namespace zk {

namespace {

// Folds "no error" into an empty string so that the tables can hold plain literals. Qt compares a
// null QString and an empty one as equal, so an accepted value matches fromLatin1("").
QString key(const std::optional<QString>& error) { return error.value_or(QString()); }

// Repeats the whole string, not single code units: 64 copies of the emoji make 128 UTF-16 units.
// The QString result also lets a literal be joined with +, as in the explorer row of 8 + 249 = 257
// characters.
QString times(const QString& s, int n) { return s.repeated(n); }

}  // namespace

// Names are limited by code points, not UTF-16 units: 64 emoji pass with 128 units and 65 fail.
// Outer blanks are treated differently per field: " base_2 " passes as a netkey and " " counts as
// no explorer, but "abc " is refused as a key rather than trimmed. Netkeys also depend on the
// chain kind, as "bitcoin" passes for btc and fails for evm.
TEST(SysChainRules, TextFields) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // one code point, two code units
    struct Case {
        const char* what;
        // Filled while the table is being built, so the rule calls have all run before the loop
        // compares the first row.
        std::optional<QString> got;
        const char* want;  // "" accepted
    } cases[] = {
        {"evm netkey", sysChainNetkeyError("ethereum", "evm"), ""},
        {"netkey trimmed", sysChainNetkeyError(" base_2 ", "evm"), ""},
        {"capital", sysChainNetkeyError("Eth", "evm"), "sys_chain_netkey_invalid"},
        {"one letter", sysChainNetkeyError("e", "evm"), "sys_chain_netkey_invalid"},
        {"reserved on evm", sysChainNetkeyError("bitcoin", "evm"), "sys_chain_netkey_invalid"},
        {"btc short", sysChainNetkeyError("btc", "btc"), "sys_chain_netkey_invalid"},
        {"btc", sysChainNetkeyError("bitcoin", "btc"), ""},
        {"tron", sysChainNetkeyError("tron", "tron"), ""},
        {"sol", sysChainNetkeyError("solana", "sol"), ""},
        {"64 emoji", sysChainNameError(times(emoji, 64)), ""},
        {"65 emoji", sysChainNameError(times(emoji, 65)), "sys_chain_name_invalid"},
        {"line separator", sysChainNameError(QString("a") + QChar(0x2028) + "b"), "sys_chain_name_invalid"},
        {"blank name", sysChainNameError("   "), "sys_chain_name_required"},
        {"symbol", sysChainSymbolError("USDT"), ""},
        {"symbol blank inside", sysChainSymbolError("US DT"), "sys_chain_symbol_invalid"},
        {"symbol 17", sysChainSymbolError(times("A", 17)), "sys_chain_symbol_invalid"},
        {"symbol empty", sysChainSymbolError(""), "sys_chain_symbol_invalid"},
        {"symbol private use", sysChainSymbolError(QString("A") + QChar(0xE000)), "sys_chain_symbol_invalid"},
        {"symbol lone surrogate", sysChainSymbolError(QString("A") + QChar(0xD800)), "sys_chain_symbol_invalid"},
        {"explorer alone", sysChainExplorerError("https://"), "sys_chain_explorer_invalid"},
        {"explorer http", sysChainExplorerError("http://scan.example"), "sys_chain_explorer_invalid"},
        {"explorer empty", sysChainExplorerError(" "), ""},
        {"explorer", sysChainExplorerError("https://etherscan.io"), ""},
        {"explorer 257", sysChainExplorerError("https://" + times("a", 249)), "sys_chain_explorer_invalid"},
        {"coingecko", sysChainCoingeckoError("usd-coin"), ""},
        {"coingecko empty", sysChainCoingeckoError(""), ""},
        {"coingecko capital", sysChainCoingeckoError("USD"), "sys_chain_coingecko_invalid"},
        {"coingecko dash first", sysChainCoingeckoError("-usd"), "sys_chain_coingecko_invalid"},
        {"header", sysChainHeaderError("TRON-PRO-API-KEY"), ""},
        {"header empty", sysChainHeaderError(""), "sys_chain_header_invalid"},
        {"header digit first", sysChainHeaderError("1x"), "sys_chain_header_invalid"},
        {"key", sysChainKeyError("abc_DEF-123"), ""},
        {"key empty", sysChainKeyError(""), "sys_chain_key_required"},
        {"key trailing blank", sysChainKeyError("abc "), "sys_chain_key_invalid"},
        {"key leading blank", sysChainKeyError(" abc"), "sys_chain_key_invalid"},
        {"key 512", sysChainKeyError(times("k", 512)), ""},
        {"key 513", sysChainKeyError(times("k", 513)), "sys_chain_key_invalid"},
        {"remarks empty", sysChainRemarksError(""), ""},
        {"remarks 256", sysChainRemarksError(times("r", 256)), ""},
        {"remarks 257", sysChainRemarksError(times("r", 257)), "sys_chain_remarks_invalid"},
        {"remarks tab", sysChainRemarksError("a\tb"), "sys_chain_remarks_invalid"},
        {"token name empty", sysChainTokenNameError(""), ""},
        {"token name zero width", sysChainTokenNameError(QString("a") + QChar(0x200B)), "sys_chain_token_name_invalid"},
        {"evm contract", sysChainContractError("0xdAC17F958D2ee523a2206206994597C13D831ec7", "evm"), ""},
        {"evm contract short", sysChainContractError("0xdAC17F958D2ee523a2206206994597C13D831ec", "evm"),
         "sys_chain_contract_invalid"},
        {"tron contract", sysChainContractError("TR7NHqjeKQxGTCi8q8ZY4pL8otSzgjLj6t", "tron"), ""},
        {"tron contract with 0", sysChainContractError("TR7NHqjeKQxGTCi8q8ZY4pL8otSzgjLj60", "tron"),
         "sys_chain_contract_invalid"},
        {"sol mint", sysChainContractError("EPjFWdd5AufqSSqeM2qN1xzybapC8G4wEGGkZwyTDt1v", "sol"), ""},
        {"btc has no tokens", sysChainContractError("bc1q", "btc"), "sys_chain_contract_invalid"},
        {"contract blank", sysChainContractError(" ", "evm"), "sys_chain_contract_required"},
    };
    // EXPECT_EQ does not stop the test, so one run reports each failing row. The label is needed
    // because the message would otherwise show two error keys and not the input.
    for (const Case& c : cases) EXPECT_EQ(key(c.got), QString::fromLatin1(c.want)) << c.what;
}

// Digit count and value are limited separately: "00000000001" is worth 1 yet has eleven digits and
// is refused, and so is "007" as decimals. Seq ends at 2^31 - 1; the chain id refuses 0 and ends
// at 2^53 - 1, up to which a double holds integers exactly. Blank input must stay different
// between fields: seq reads it as 0, decimals refuse it.
TEST(SysChainRules, NumberParsers) {
    struct Case {
        const char* what;
        std::optional<std::int64_t> got;
        // An empty optional equals only another empty one, so a refusal cannot pass for a parsed
        // 0.
        std::optional<std::int64_t> want;
    } cases[] = {
        {"seq blank", sysChainSeq("  "), 0},
        {"seq max", sysChainSeq("2147483647"), 2147483647},
        {"seq over", sysChainSeq("2147483648"), std::nullopt},
        {"seq negative", sysChainSeq("-1"), std::nullopt},
        {"seq eleven digits", sysChainSeq("00000000001"), std::nullopt},
        {"decimals", sysChainDecimals("18"), 18},
        {"decimals over", sysChainDecimals("37"), std::nullopt},
        {"decimals three digits", sysChainDecimals("007"), std::nullopt},
        {"decimals own max", sysChainDecimals("19", 18), std::nullopt},
        {"decimals empty", sysChainDecimals(""), std::nullopt},
        {"chain id zero", sysChainChainId("0"), std::nullopt},
        {"chain id leading zero", sysChainChainId("01"), std::nullopt},
        {"chain id max", sysChainChainId("9007199254740991"), 9007199254740991},
        {"chain id over", sysChainChainId("9007199254740992"), std::nullopt},
        {"chain id trimmed", sysChainChainId(" 56 "), 56},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(SysChainRules, HostDenyList) {
    const char* denied[] = {
        "localhost", "printer.local", "svc.internal", "nas.home.arpa", "localhost.", "LOCALHOST", "",
        "127.0.0.1", "127.1", "2130706433", "0x7f.0.0.1", "010.0.0.1", "1.2.3.256", "1.2.3.4.5", "0.0.0.0",
        "10.1.2.3", "172.16.0.1", "172.31.255.255", "192.168.1.1", "100.64.0.1", "100.127.255.255",
        "169.254.169.254", "198.18.0.1", "198.19.255.1", "192.0.0.8", "192.0.2.10", "198.51.100.7", "203.0.113.9",
        "224.0.0.1", "240.0.0.1", "255.255.255.255", "[::1]", "[::]", "[::ffff:10.0.0.1]", "[::ffff:a00:1]",
        "[::ffff:127.0.0.1]", "[::10.0.0.1]", "[fd00::1]", "[fc00::]", "[fe80::1%25en0]", "[febf::1]", "[ff02::1]",
        "[2001:db8::1]", "[64:ff9b::808:808]", "[1::2::3]", "[1:2:3:4:5:6:7:8:9]", "[1:2:3:4:5:6:7]",
        "[1:2:3:4::5:6:7:8]", "[12345::]", "[::ffff:1.2.3]", "[::ffff:1.2.3.300]", "[::ffff:1.2.3.4\n]", "[1:2:3:4:5:6:7:]",
        // Mixed number forms a resolver reads as 127.0.0.1, 10.0.0.1, 169.254.169.254, 8.8.8.8.
        "127.0x0.0.1", "10.0x0.0.1", "169.254.169.0xfe", "8.8.0x8.8",
        // A part signed with "+", read by Qt's URL parser and QHostAddress as the number: 127.0.0.1, 10.0.0.1.
        "+127.0.0.1", "127.+0.0.+1", "+2130706433", "+0x7f.0.0.1", "10.0.+0x0.1", "+0177.0.0.1",
        // Escapes a URL parser decodes: 127.0.0.1, localhost, "localhost.".
        "%31%32%37.0.0.1", "%6c%6f%63%61%6c%68%6f%73%74", "localhost%2e", "[%3a%3a1]",
    };
    for (const char* host : denied) EXPECT_TRUE(sysChainHostDenied(QString::fromLatin1(host))) << host;
    // Several of these sit just outside a denied range, so a rule widened by one step fails here:
    // 172.15 and 172.32 surround the block from 172.16 to 172.31, and 100.63 and 100.128 the one
    // from 100.64 to 100.127. Reserved names count at the end of a host and as whole labels, so
    // locals.example and node.localhost.example pass. A hex-looking label is no obstacle when the
    // name ends in a word.
    const char* allowed[] = {
        "8.8.8.8", "172.32.0.1", "172.15.0.1", "100.128.0.1", "100.63.0.1", "192.0.1.1", "192.169.0.1",
        "198.20.0.1", "223.255.255.255", "[2606:4700::1111]", "[::ffff:8.8.8.8]", "[::2:0:0]",
        "[2001:db9::1]", "[fec0::1]", "eth-mainnet.example.com", "locals.example", "node.localhost.example",
        "[1:2:3:4:5:6:7:8]", "[1:2:3:4:5:6:1.2.3.4]", "0x1.example", "node1.0x2.example", "8.8.8.8.example",
    };
    for (const char* host : allowed) EXPECT_FALSE(sysChainHostDenied(QString::fromLatin1(host))) << host;
}

TEST(SysChainRules, NodeUrls) {
    struct Case {
        const char* url;
        // When set, plain http is refused with the https key; when clear, the same http URL
        // passes. Private hosts are refused in both settings.
        bool mainnet;
        // When set, the URL must end in a slash: the path /v2 is refused and /v2/ passes. When
        // clear, /v2 passes as well.
        bool suffix;
        // Names the exact key, not just a refusal. A host with escapes, such as localhost%2e,
        // gives the invalid key, while a plainly written local host gives the private one. An
        // escape in the path is accepted, and the %25 zone in a bracketed IPv6 host still leads to
        // the private key.
        const char* want;
    } cases[] = {
        {"https://eth.example/v2/", true, true, ""},
        {"https://eth.example/v2", true, true, "sys_chain_url_slash"},
        {"https://eth.example/v2", true, false, ""},
        {"http://eth.example/", true, false, "sys_chain_url_https"},
        {"http://eth.example/", false, false, ""},
        {"https://user:pw@eth.example/", false, false, "sys_chain_url_invalid"},
        {"https://eth.example/#x", false, false, "sys_chain_url_invalid"},
        {"HTTPS://eth.example/", false, false, "sys_chain_url_invalid"},
        {"ws://eth.example/", false, false, "sys_chain_url_invalid"},
        {"https://", false, false, "sys_chain_url_invalid"},
        {"https://:443/", false, false, "sys_chain_url_invalid"},
        {"https://eth.example:x/", false, false, "sys_chain_url_invalid"},
        {"https://eth.example:8545/", true, true, ""},
        {"   ", true, false, "sys_chain_url_required"},
        {" https://eth.example/ ", true, false, ""},
        {"https://127.0.0.1:8545/", false, false, "sys_chain_url_private"},
        {"https://[::1]:8545/", false, false, "sys_chain_url_private"},
        {"https://[2606:4700::1111]/rpc", true, false, ""},
        {"https://rpc.local/", false, false, "sys_chain_url_private"},
        {"https://0x7f.0.0.1/", false, false, "sys_chain_url_private"},
        {"https://127.0x0.0.1/", false, false, "sys_chain_url_private"},
        {"https://10.0x0.0.1:8545/", false, false, "sys_chain_url_private"},
        {"https://169.254.169.0xfe/", false, false, "sys_chain_url_private"},
        {"https://+127.0.0.1/", false, false, "sys_chain_url_private"},
        {"https://127.+0.0.+1/", false, false, "sys_chain_url_private"},
        {"https://+2130706433:8545/", false, false, "sys_chain_url_private"},
        {"https://+10.0.0.1/", true, false, "sys_chain_url_private"},
        {"https://%31%32%37.0.0.1/", false, false, "sys_chain_url_invalid"},
        {"https://%6c%6f%63%61%6c%68%6f%73%74/", false, false, "sys_chain_url_invalid"},
        {"https://localhost%2e/", false, false, "sys_chain_url_invalid"},
        {"https://eth.example/v2%2f/", false, false, ""},
        {"https://[fe80::1%25en0]:8545/", false, false, "sys_chain_url_private"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(key(sysChainUrlError(c.url, c.mainnet, c.suffix)), QString::fromLatin1(c.want)) << c.url;
    // The URL is 18 + 500 = 518 characters long and otherwise well formed, so the refusal rests on
    // its length.
    EXPECT_EQ(key(sysChainUrlError("https://a.example/" + times("p", 500), false, false)), "sys_chain_url_invalid");
    // U+200E is an invisible direction mark, so this URL looks normal on screen and must still be
    // refused.
    EXPECT_EQ(key(sysChainUrlError(QString("https://a.example/") + QChar(0x200E), false, false)),
              "sys_chain_url_invalid");
}

TEST(SysChainRules, IconMagicAndSize) {
    const QByteArray png("\x89PNG\r\n\x1a\n", 8);
    // The explicit length is needed because the four zero bytes would otherwise end the string
    // after "RIFF".
    const QByteArray webp("RIFF\0\0\0\0WEBPVP8 ", 16);
    EXPECT_EQ(sysChainIconExt(png), "png");
    // Seven of the eight signature bytes are not enough for a match.
    EXPECT_EQ(sysChainIconExt(png.left(7)), std::nullopt);
    EXPECT_EQ(sysChainIconExt(webp), "webp");
    // WAV files use the same RIFF container, so the type at bytes 8 to 11 has to be checked as
    // well.
    EXPECT_EQ(sysChainIconExt(QByteArray("RIFF\0\0\0\0WAVE", 12)), std::nullopt);
    // Padded to 16 bytes, so the refusal comes from the signature and not from a lack of data.
    EXPECT_EQ(sysChainIconExt(QByteArray("GIF89a..........")), std::nullopt);
    // Header and filler come to exactly 262144 bytes, which is 256 * 1024 and still accepted; the
    // next check is one byte over. The filler is not image data, so acceptance rests on signature
    // and size, not on decoding the picture.
    EXPECT_EQ(sysChainIconError(png + QByteArray(262144 - 8, 'x')), std::nullopt);
    EXPECT_EQ(key(sysChainIconError(png + QByteArray(262145 - 8, 'x'))), "sys_chain_icon_invalid");
    EXPECT_EQ(key(sysChainIconError({})), "sys_chain_icon_invalid");
    EXPECT_EQ(key(sysChainIconError(QByteArray("GIF89a"))), "sys_chain_icon_invalid");
}

}  // namespace zk
