/*
 * Holds the one adapter list that the query and checks share.
 */
#include "common/adapter_record.h"

std::vector<AdapterRecord> Adapters;

void ClearAdaptersForTesting()
{
    Adapters.clear();
}
