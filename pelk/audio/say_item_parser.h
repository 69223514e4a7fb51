#ifndef PELK_AUDIO_SAY_ITEM_PARSER_H
#define PELK_AUDIO_SAY_ITEM_PARSER_H

#include "pelk/audio/say_message_parser.h"
#include "pelk/audio/say_item_kind.h"

#include <memory>

namespace pelk {

// The parser of one kind of item, as its row (SayItemKind) describes it: the
// item must hold the kind's length; its fields are decoded in order, each
// checked, and the first that fails refuses the item, so that nothing of it
// is stored. Returns and reports as SayMessageParser states. The row is not
// owned and must outlive the parser (the rows of say_item_kinds.h live as
// long as the program).
class SayItemParser : public SayMessageParser {
public:
    SayItemParser(const SayItemKind& kind, std::shared_ptr<AudioMemory> memory);

    const SayItemKind& kind() const { return *M_kind; }

    char header() const override { return M_kind->header; }
    int parse(int sender, double& dir, const char* message, const GameTime& current) override;

private:
    static bool decode(const SayField& field, const char* text, SayItem& item);
    static void complain(const SayComplaint& complaint, const char* text);

    const SayItemKind* M_kind;
    std::shared_ptr<AudioMemory> M_memory;
};

}  // namespace pelk

#endif
