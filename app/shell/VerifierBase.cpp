/*
 * Defines the out-of-line virtual destructor of the verifier interface.
 */
#include "app/shell/VerifierBase.h"

VerifierBase::~VerifierBase() = default;
