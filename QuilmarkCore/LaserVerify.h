#pragma once

// The legacy laser verification pass of the older scanner heads.

struct Quilmark;

void VerifyLaser1D(Quilmark *q, unsigned scanLength);
