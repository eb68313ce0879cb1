#include "dialogs/prompt.h"

#include "dialogs/centrovani.h"
#include "components/trim.h"
#include "dialogs/dialogstate.h"
#include "dialogs/messagedialog.h"

namespace {

// The caller's title replaces the kind's caption for exactly one dialog; the
// override is emptied on every way out, also when the dialog throws.
class CaptionOverride final
{
public:
    explicit CaptionOverride(const QString &caption) { PromptFormCaption = trimControls(caption); }
    ~CaptionOverride() { PromptFormCaption.clear(); }
    Q_DISABLE_COPY_MOVE(CaptionOverride)
};

} // namespace

int Info(const QString &PromptCaption, const QStringList &radky, int obrazek, int X, int Y,
         int HelpCtx, const QString &HelpFilename)
{
    const CaptionOverride caption(PromptCaption);
    const QString text = Rozradkuj(radky);
    if (obrazek < 1 || obrazek > 5)
        return mrNone;
    return MessageDlgPosHelp(text, TUbrixDlgType(obrazek - 1), {mbOK}, HelpCtx, X, Y, HelpFilename);
}

int PromptB(const QString &PromptCaption, const QStringList &radky, bool &ano, int X, int Y,
            int HelpCtx, const QString &HelpFilename)
{
    const CaptionOverride caption(PromptCaption);
    const int result = MessageDlgPosHelp(Rozradkuj(radky), mtConfirmation, {mbYes, mbNo}, HelpCtx,
                                         X, Y, HelpFilename);
    ano = result == mrYes;
    return result;
}
