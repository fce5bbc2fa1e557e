# Chinese text in the Wine test prefixes, sourced by every script that makes a prefix. Wine's
# own Tahoma and its dialog fonts have no Chinese glyphs, so without this our forms' texts show
# as empty boxes in the screenshots. The link makes Wine take the missing glyphs from Debian's
# CJK font (fonts-noto-cjk), as Windows links its fonts to the system's CJK font; the product
# itself asks for the same fonts as on Windows.

# Run with WINEPREFIX set, after wineboot; follow with wineserver -w as the prefix's set-up does.
wine_test_fonts() {
  local link='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
  local cjk='NotoSansCJK-Regular.ttc,Noto Sans CJK SC'
  local face
  # Tahoma: our forms and Wine's captions and menus; the others: the default GUI font the
  # system controls start with, and what Wine substitutes for it.
  for face in Tahoma 'MS Shell Dlg' 'MS Shell Dlg 2' 'MS Sans Serif' 'Microsoft Sans Serif'; do
    wine reg add "$link" /v "$face" /t REG_MULTI_SZ /d "$cjk" /f >/dev/null 2>&1 || return 1
  done
}
