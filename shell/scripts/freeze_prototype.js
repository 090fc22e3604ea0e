// Pages cannot add to or change the base object prototype.
Object.freeze(Object.prototype);
