// The program's Shift-JIS texts, the same bytes in every locale, in one
// place: the games' names, the listing's heading and the lines of the
// display and the merge. Each is kept as its exact bytes, with the Japanese
// (UTF-8) beside it; sjis_texts_test.cc checks the one against the other
// with iconv's CP932 conversion. The other texts are messages in the
// user's language (text/message.h).
#ifndef TARVO_TEXT_SJIS_TEXTS_H
#define TARVO_TEXT_SJIS_TEXTS_H

#include <array>
#include <string_view>

namespace texts {

// One text in its two encodings. Both members view string literals, so nothing is owned or copied
// and the views hold for the whole run. Change the two together, or the test's conversion no
// longer gives the stored bytes.
struct sjis_text {
  std::string_view sjis;
  std::string_view japanese;
};

// A second byte in the ASCII range is written as its character: \x83J is the single character 0x83
// 0x4A (カ), and \x81[ is 0x81 0x5B (ー).
inline constexpr sjis_text game_name_1{"\x83J\x83\x8b\x83L\x83\x85\x81[",
                                       "カルキュー"};
// The literal is split because a hex escape takes in every hex digit after it: \x83 followed
// directly by C would be read as \x83C, which does not fit a char. Closing the literal first gives
// 0x83 0x43 (イ). The same split is needed wherever a second byte is written as 0-9, A-F or a-f.
inline constexpr sjis_text game_name_2{
    "\x83N\x83\x8d\x83\x93\x83_\x83"
    "C\x83N",
    "クロンダイク"};
inline constexpr sjis_text game_name_3{
    "\x83s\x83\x89\x83~\x83"
    "b\x83h",
    "ピラミッド"};
inline constexpr sjis_text game_name_4{"\x83S\x83\x8b\x83t", "ゴルフ"};
inline constexpr sjis_text game_name_5{"\x83J\x83h\x83\x8a\x81[\x83\x8b",
                                       "カドリール"};
inline constexpr sjis_text game_name_6{"\x83^\x83\x8f\x81[\x83Y", "タワーズ"};
inline constexpr sjis_text game_name_7{
    "\x83L\x83\x83\x83\x93\x83t\x83"
    "B\x81[\x83\x8b\x83h",
    "キャンフィールド"};
// Five characters of two bytes, with a blank and a parenthesis at either end, make 14 bytes; the
// test holds this width.
inline constexpr sjis_text nobody{" (\x92N\x82\xc5\x82\xe0\x82\xc8\x82\xa2) ",
                                  " (誰でもない) "};
inline constexpr sjis_text no_name{
    "\x96\xbc\x96\xb3\x82\xb5\x82\xcc\x8c\xa0\x95\xba\x89q", "名無しの権兵衛"};
// Each Japanese character here takes two bytes and two columns, so byte offsets are columns:
// counting from 0, 名 starts at 6, 点 at 24, 使用時間 at 28 and 日 at 40, and the two closing blanks
// bring the whole to 48. A change to the blanks moves the headings off these columns.
inline constexpr sjis_text table_heading{
    "\x8f\x87\x88\xca  \x96\xbc  \x91O            \x93_  "
    "\x8eg\x97p\x8e\x9e\x8a\xd4    \x93\xfa  \x95t  ",
    "順位  名  前            点  使用時間    日  付  "};
inline constexpr sjis_text cannot_read{
    "\x81"
    "c\x93\xc7\x82\xdd\x8d\x9e\x82\xdf\x82\xdc\x82\xb9\x82\xf1",
    "…読み込めません"};
inline constexpr sjis_text bad_content{
    "\x81"
    "c\x93\xe0\x97"
    "e\x82\xaa\x95s\x90\xb3\x82\xc5\x82\xb7",
    "…内容が不正です"};
inline constexpr sjis_text old_version{
    "\x81"
    "c\x8c\xc3\x82\xa2\x83o\x81[\x83W\x83\x87\x83\x93\x82\xc5\x82\xb7",
    "…古いバージョンです"};
inline constexpr sjis_text not_score_file_display{
    "\x81"
    "c\x83X\x83R\x83t\x83@\x83"
    "C\x83\x8b\x82\xc5\x82\xcd\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1",
    "…スコファイルではありません"};
// Not the same bytes as the display's text above: this one has 0x83 0x41 (ア) after 0x83 0x52 (コ),
// so neither constant can stand in for the other.
inline constexpr sjis_text not_score_file_merge{
    "\x81"
    "c\x83X\x83R\x83"
    "A\x83t\x83@\x83"
    "C\x83\x8b\x82\xc5\x82\xcd\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1",
    "…スコアファイルではありません"};
inline constexpr sjis_text updating{"(\x8dX\x90V)", "(更新)"};
inline constexpr sjis_text creating{"(\x90V\x8bK\x8d\xec\x90\xac)",
                                    "(新規作成)"};
inline constexpr sjis_text aborted{
    "(\x92\x86\x92"
    "f)",
    "(中断)"};
inline constexpr sjis_text changing{"\x95\xcf\x8dX\x92\x86", "変更中"};
inline constexpr sjis_text merging{"\x95\xb9\x8d\x87\x92\x86", "併合中"};
inline constexpr sjis_text test_output{
    "\x83"
    "e\x83X\x83g\x8fo\x97\xcd",
    "テスト出力"};
inline constexpr sjis_text done{"\x8a\xae\x97\xb9", "完了"};
inline constexpr sjis_text cannot_write{
    "\x8f\x91\x82\xab\x8d\x9e\x82\xdf\x82\xdc\x82\xb9\x82\xf1",
    "書き込めません"};
// The limit is part of the text, as the ASCII digits 32. They open a literal of their own because
// 3 is a hex digit and would otherwise run on from \xe5.
inline constexpr sjis_text too_many_files{
    "\x83t\x83@\x83"
    "C\x83\x8b\x82\xcd\x8d\xc5\x91\xe5"
    "32\x8c\xc2\x82\xdc\x82\xc5\x82\xc5\x82\xb7",
    "ファイルは最大32個までです"};

// The program's own texts that scripts read: ASCII, the same in either form
// and in every language.
inline constexpr sjis_text no_changes{"no changes", "no changes"};

// In the order of the numbers but indexed from 0, so game_names[0] is game_name_1 and
// game_names[6] is game_name_7.
inline constexpr std::array<sjis_text, 7> game_names = {
    game_name_1, game_name_2, game_name_3, game_name_4,
    game_name_5, game_name_6, game_name_7};

// The list the encoding test walks: a text left out of it is not compared with its Japanese. The
// array's size is deduced from the list, so a new text needs only its entry here.
inline constexpr std::array all = {game_name_1,
                                   game_name_2,
                                   game_name_3,
                                   game_name_4,
                                   game_name_5,
                                   game_name_6,
                                   game_name_7,
                                   nobody,
                                   no_name,
                                   table_heading,
                                   cannot_read,
                                   bad_content,
                                   old_version,
                                   not_score_file_display,
                                   not_score_file_merge,
                                   updating,
                                   creating,
                                   aborted,
                                   changing,
                                   merging,
                                   test_output,
                                   done,
                                   cannot_write,
                                   too_many_files,
                                   no_changes};

}  // namespace texts

#endif
