/*
 * Compiles the TransformerModel members once, for the core the header declares extern.
 */
#include "dsp/TransformerModelImpl.h"

namespace corvane
{

template class TransformerModel<JilesAthertonLeaf<LangevinPade>>;

} // namespace corvane
