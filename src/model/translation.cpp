#include "model/translation.h"

#include <opencc/opencc.h>

#include <algorithm>
#include <string_view>

#include "model/global_state.h"
#include "platform/edb/edb.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace kv {

namespace {

// The term table: the n-th term of the first text is replaced by the n-th
// term of the second. Literals are UTF-8; they are split and converted to
// GBK when mode 1 first runs.
constexpr std::string_view kTerms =
    "打印机,打印,剪切,粘贴,窗口,软件,数据,程序,校验码,链接,信息,数字,网络,位图,底纹,底    纹,主页,默认,标尺,光标,"
    "操作系统,硬盘,设置,保存,状态,栏,字段,计算器,进制,字体,本地,返回,搜索,视图,更新,注释,更改,居中,打开,新建,"
    "另存为,替换,撤消,发送,页眉,复制,分隔符,导入,导出,矢量,端口,响应,支持,退出,适,确,网,机,体";
constexpr std::string_view kReplacements =
    "印表機,列印,剪下,贴上,视窗,软體,资料,程式,校验位,链结,资讯,数位,網路,点阵图,網底,網    底,官網,预设,尺规,游标,"
    "作业系统,磁碟,设定,储存,状態,列,栏位,小算盘,进位,字元,本機,复原,搜寻,检视,变更,注解,变更,置中,开启,开新,"
    "另存标签,取代,还原,传送到,页首,複製,分割设定,汇入,汇出,向量,埠,回应,支援,结束,適,確,網,機,體";

void SplitInto(std::string_view utf8, List<Text>& list) {
  std::size_t begin = 0;
  while (begin <= utf8.size()) {
    std::size_t comma = utf8.find(',', begin);
    if (comma == std::string_view::npos) comma = utf8.size();
    list.Append(Text_Utf8ToGbk(utf8.substr(begin, comma - begin)));
    begin = comma + 1;
  }
}

void ReplaceAll(Text& text, const Text& from, const Text& to) {
  if (from.empty()) return;
  for (std::size_t pos = text.find(from); pos != Text::npos; pos = text.find(from, pos + to.size())) {
    text.replace(pos, from.size(), to);
  }
}

// The simplified-to-traditional converter, made on first use and kept. The
// Taiwan variant table gives the character forms that CP950 holds (啟, not 啓).
class TraditionalConverter {
 public:
  TraditionalConverter() : handle_(opencc_open("s2tw.json")) {}
  ~TraditionalConverter() {
    if (ok()) opencc_close(handle_);
  }
  bool ok() const { return handle_ != reinterpret_cast<opencc_t>(-1); }
  bool Convert(const std::string& utf8, std::string& out) {
    if (!ok()) return false;
    char* converted = opencc_convert_utf8(handle_, utf8.data(), utf8.size());
    if (!converted) return false;
    out = converted;
    opencc_convert_utf8_free(converted);
    return true;
  }

 private:
  opencc_t handle_;
};

Text LookUpTable(const Text& text) {
  EdbEngine& engine = Edb_Engine();
  const std::string path = Lang_TablePath();
  // A table that cannot be opened is tried again at the next lookup.
  if (!engine.IsOpen(path) && !engine.Open(path)) return text;
  if (!engine.Select(path) || !engine.GoFirst()) return text;
  bool found = engine.FindForward(
      [&](const EdbRecord& record) { return Lang_MatchSourceText(record.Field(1).AsText(), text); });
  return found ? engine.Field(2).AsText() : text;
}

}  // namespace

Text Tr(const char* utf8) { return Lang_Translate(Text_Utf8ToGbk(utf8)); }

Text Lang_Translate(const Text& text) {
  // Before the shared state is made (or after it is released) texts show as written.
  if (!GlobalState_IsMade()) return text;
  switch (state().uiLanguageMode) {
    case 0: return text;
    case 1: return Lang_ToTraditional(Lang_ReplaceTerms(text));
    case 2:
    case 3: return LookUpTable(text);
    default: return Text();
  }
}

namespace {
bool LatinDefaultFont() {
  const int mode = GlobalState_IsMade() ? state().uiLanguageMode : 0;
  return mode == 1 || mode == 2;
}
}  // namespace

Text Font_FaceForLanguage(const Text& face) { return LatinDefaultFont() ? Text("Tahoma") : face; }

int Font_SizeForLanguage(int sizeItem) { return LatinDefaultFont() ? 8 : sizeItem; }

Text Lang_ReplaceTerms(const Text& text) {
  GlobalState& s = state();
  if (s.terms.Empty() || s.termReplacements.Empty()) {
    s.terms.Clear();
    s.termReplacements.Clear();
    SplitInto(kTerms, s.terms);
    SplitInto(kReplacements, s.termReplacements);
  }
  Text out = text;
  const int rows = std::min(s.terms.Count(), s.termReplacements.Count());
  for (int n = 1; n <= rows; ++n) ReplaceAll(out, *s.terms.At(n), *s.termReplacements.At(n));
  return out;
}

Text Lang_ToTraditional(const Text& text) { return Lang_Recode936To950(Lang_MapToTraditional(text)); }

Text Lang_MapToTraditional(const Text& text) {
  static TraditionalConverter converter;
  std::string traditional;
  if (!converter.Convert(Text_GbkToUtf8(text), traditional)) return text;
  return Text_Utf8ToGbk(traditional);
}

Text Lang_Recode936To950(const Text& text) {
  std::string out;
  if (!Text_Convert(text, "GBK", "CP950", out)) return text;
  return out;
}

bool Lang_MatchSourceText(const Text& field1, const Text& sought) { return field1 == sought; }

std::string Lang_TablePath() { return Paths_Resource("LANGUAGE/All.lngu"); }

void Lang_CloseTable() { Edb_Engine().Close(Lang_TablePath()); }

std::string Lang_ToUtf8(const Text& translated) {
  if (GlobalState_IsMade() && state().uiLanguageMode == 1) {
    std::string out;
    if (Text_Convert(translated, "CP950", "UTF-8", out)) return out;
  }
  return Text_GbkToUtf8(translated);
}

}  // namespace kv
