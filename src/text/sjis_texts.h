// Every Shift-JIS text of the program, in one place. Each is kept as its
// exact bytes, with the Japanese (UTF-8) beside it; sjis_texts_test.cc checks
// the one against the other with iconv's CP932 conversion.
#ifndef TARVO_TEXT_SJIS_TEXTS_H
#define TARVO_TEXT_SJIS_TEXTS_H

#include <array>
#include <string_view>

namespace texts {

struct sjis_text {
  std::string_view sjis;
  std::string_view japanese;
};

inline constexpr sjis_text game_name_1{"\x83J\x83\x8b\x83L\x83\x85\x81[",
                                       "カルキュー"};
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
inline constexpr sjis_text nobody{" (\x92N\x82\xc5\x82\xe0\x82\xc8\x82\xa2) ",
                                  " (誰でもない) "};
inline constexpr sjis_text no_name{
    "\x96\xbc\x96\xb3\x82\xb5\x82\xcc\x8c\xa0\x95\xba\x89q", "名無しの権兵衛"};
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
inline constexpr sjis_text too_many_files{
    "\x83t\x83@\x83"
    "C\x83\x8b\x82\xcd\x8d\xc5\x91\xe5"
    "32\x8c\xc2\x82\xdc\x82\xc5\x82\xc5\x82\xb7",
    "ファイルは最大32個までです"};

// What a writer waits for: another merge, import or edit, or a reader's
// lock; and, where it can be told, who holds it.
inline constexpr sjis_text waiting_for_lock{
    "\x91\xbc\x82\xcc\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x81i\x95\xb9\x8d\x87\x81"
    "E\x8e\xe6\x82\xe8\x8d\x9e\x82\xdd\x81"
    "E\x95\xd2\x8fW\x81j\x82\xa9\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x82\xaa\x83"
    "\x8d\x83"
    "b\x83N\x82\xf0\x8aO\x82\xb7\x82\xcc\x82\xf0\x91\xd2\x82\xc1\x82\xc4\x82"
    "\xa2\x82\xdc\x82\xb7",
    "他の書き込み（併合・取り込み・編集）か読み込みがロックを外すのを待っていま"
    "す"};
inline constexpr sjis_text lock_holder_process{"\x81i\x83v\x83\x8d\x83Z\x83X ",
                                               "（プロセス "};
inline constexpr sjis_text lock_holder_user{
    "\x81"
    "A\x83\x86\x81[\x83U\x81[ ",
    "、ユーザー "};
inline constexpr sjis_text lock_holder_end{"\x81j", "）"};
inline constexpr sjis_text cannot_lock{
    "\x83\x8d\x83"
    "b\x83N\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x81i\x93\xaf\x8e\x9e\x82"
    "\xcc\x95\xb9\x8d\x87\x82\xa9\x82\xe7\x82\xcd\x8e\xe7\x82\xe7\x82\xea\x82"
    "\xdc\x82\xb9\x82\xf1\x81j",
    "ロックできません（同時の併合からは守られません）"};

inline constexpr sjis_text target_changed{
    "\x93\xc7\x82\xdd\x8d\x9e\x82\xf1\x82\xbe\x8c\xe3\x82\xc9\x83t\x83@\x83"
    "C\x83\x8b\x82\xaa\x95\xcf\x82\xed\x82\xc1\x82\xbd\x82\xcc\x82\xc5\x81"
    "A\x89\xbd\x82\xe0\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x82\xdc\x82\xb9\x82"
    "\xf1\x82\xc5\x82\xb5\x82\xbd",
    "読み込んだ後にファイルが変わったので、何も書き込みませんでした"};
inline constexpr sjis_text lock_wait_over{
    "\x91\xd2\x82\xc1\x82\xc4\x82\xe0\x91\xbc\x82\xcc\x8f\x91\x82\xab\x8d"
    "\x9e\x82\xdd\x82\xaa\x8fI\x82\xed\x82\xe7\x82\xc8\x82\xa2\x82\xcc\x82"
    "\xc5\x81"
    "A\x89\xbd\x82\xe0\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x82\xdc\x82\xb9\x82"
    "\xf1\x82\xc5\x82\xb5\x82\xbd",
    "待っても他の書き込みが終わらないので、何も書き込みませんでした"};

inline constexpr sjis_text created_meanwhile{
    "\x8d\xec\x90\xac\x82\xb7\x82\xe9\x8a\xd4\x82\xc9\x91\xbc\x82\xcc\x8f\x91"
    "\x82"
    "\xab\x8d\x9e\x82\xdd\x82\xaa\x82\xb1\x82\xcc\x83t\x83@\x83"
    "C\x83\x8b\x82\xf0\x8d\xec\x82\xc1\x82\xbd\x82\xcc\x82\xc5\x81"
    "A\x82\xbb\x82\xea\x82\xf0\x93\xc7\x82\xdd\x92\xbc\x82\xb5\x82\xc4\x8f\x91"
    "\x82\xab\x8d\x9e\x82\xdd\x82\xdc\x82\xb7",
    "作成する間に他の書き込みがこのファイルを作ったので、それを読み直して書き込"
    "みます"};

inline constexpr sjis_text names_parted{
    "\x8f"
    "d\x82\xcb\x8d\x87\x82\xed\x82\xb9\x81ioverlay\x81j\x82\xcc\x89\xba\x82\xcc"
    "\x91w\x82\xcc\x83t\x83@\x83"
    "C\x83\x8b\x82\xc8\x82\xcc\x82\xc5\x81"
    "A\x91\xbc\x82\xcc\x96\xbc\x91O\x82\xcd\x8c\xb3\x82\xcc\x82\xdc\x82\xdc\x95"
    "\xca\x82\xcc\x83t\x83@\x83"
    "C\x83\x8b\x82\xc9\x82\xc8\x82\xe8\x82\xdc\x82\xb5\x82\xbd",
    "重ね合わせ（overlay）の下の層のファイルなので、他の名前は元のまま別のファ"
    "イル"
    "になりました"};

// Around the name of the copy kept of a damaged target.
inline constexpr sjis_text copy_kept_before{
    "\x93\xe0\x97"
    "e\x82\xaa\x95s\x90\xb3\x82\xc8\x82\xcc\x82\xc5\x81"
    "A\x8c\xb3\x82\xcc\x83t\x83@\x83"
    "C\x83\x8b\x82\xf0",
    "内容が不正なので、元のファイルを"};
inline constexpr sjis_text copy_kept_after{
    "\x82\xc9\x8e"
    "c\x82\xb5\x82\xdc\x82\xb5\x82\xbd",
    "に残しました"};

// The program's own texts that scripts read: ASCII, the same in either form
// and in every language.
inline constexpr sjis_text no_changes{"no changes", "no changes"};

// What a damaged file lost (score/read_loss.h):
//   record 25 (game 3, rank 5) fails its checksum; entries read: 24 (games
//   1-2 whole, game 3 ranks 1-4)
// and what the run did with it.
namespace loss {
inline constexpr std::string_view record = "record ";
inline constexpr std::string_view game = "game ";
inline constexpr std::string_view games = "games ";
inline constexpr std::string_view rank = "rank ";
inline constexpr std::string_view ranks = "ranks ";
inline constexpr std::string_view whole = " whole";
inline constexpr std::string_view fails_checksum = " fails its checksum";
inline constexpr std::string_view cut_short = " is cut short";
inline constexpr std::string_view entries_read = "; entries read: ";
inline constexpr std::string_view not_shown = "; not shown: tarvo -mt ";
inline constexpr std::string_view shows_what_is_read =
    " shows what can be read";
inline constexpr std::string_view merged_as_read = "; merged as far as read";
}  // namespace loss

inline constexpr std::array<sjis_text, 7> game_names = {
    game_name_1, game_name_2, game_name_3, game_name_4,
    game_name_5, game_name_6, game_name_7};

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
                                   waiting_for_lock,
                                   lock_holder_process,
                                   lock_holder_user,
                                   lock_holder_end,
                                   cannot_lock,
                                   target_changed,
                                   lock_wait_over,
                                   created_meanwhile,
                                   names_parted,
                                   copy_kept_before,
                                   copy_kept_after,
                                   no_changes};

}  // namespace texts

#endif
