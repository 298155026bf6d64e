// The lenient JSON reads of the server's data files and replies, over any JSON document.
#include "FuzzInput.h"
#include "foundation/BVJson.h"
#include "state/RecordText.h"

namespace
{
// Runs each lenient read on the node whatever its type, then goes down into objects and arrays.
// The results are dropped, and nothing here catches, so a read that throws ends the run.
void Walk(const JSONNode& inNode, int inDepth)
{
    using lib::utils::BVJson;
    RecordText::AsInt(&inNode);
    RecordText::AsFloat(&inNode);
    RecordText::AsText(&inNode);
    RecordText::Count(&inNode);
    BVJson::AsInt(inNode);
    BVJson::AsString(inNode);
    BVJson::AsIntArray(inNode);
    BVJson::AsStringArray(inNode);
    std::map<int, int> dictionary;
    BVJson::AsIntIntDictionary(inNode, dictionary);
    // The reads above come before this check, so with the document at depth 0 a node at depth 9 is
    // still read but its children are not visited.
    if (inDepth > 8)
        return;
    if (inNode.is_object())
    {
        for (auto it = inNode.begin(); it != inNode.end(); ++it)
        {
            RecordText::IntAt(&inNode, it.key());
            RecordText::TextAt(&inNode, it.key());
            Walk(it.value(), inDepth + 1);
        }
    }
    else if (inNode.is_array())
    {
        for (const auto& child : inNode)
            Walk(child, inDepth + 1);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize)
{
    // With exceptions turned off, malformed text gives a discarded value instead of a throw.
    const JSONNode doc = JSONNode::parse(fuzz::Text(inData, inSize), nullptr, false);
    if (!doc.is_discarded())
        Walk(doc, 0);
    return 0;
}
