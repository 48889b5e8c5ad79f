// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class ImageList;
class MosaroForm;

// Which of the window's controls take input, derived in one place from what the list has
// selected and the layout chosen: 選択を削除 and 備考: want selected entries; ページのヨコ割り and
// 余白が小さくなるように画像を回転 are out of use under 台帳, whose rows hold one upright picture
// each (the controls keep their values for the grid), and 台帳の項目... is of use only there;
// 上と同じ wants the ledger and a selection below the first entry, 黒板情報を項目に取り込む a
// selection.
// Whoever changes one of those calls it; every call sets every state anew.
void updateEnabledStates(MosaroForm& form, const ImageList& list);
